#include "bounds.h"

#include <cstdlib>

namespace bench {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

int64_t leading_number(const std::string& field) {
    return std::strtoll(field.c_str(), nullptr, 10);
}

}  // namespace

group_list parse_size_list(const std::string& bytes) {
    group_list groups(1);
    size_t i = 0, n = bytes.size();
    while (i < n) {
        size_t end = i;
        while (end < n && !is_line_end(bytes[end])) ++end;
        size_t p = i;
        while (p < end && is_blank(bytes[p])) ++p;
        size_t field = p;
        while (p < end && !is_blank(bytes[p])) ++p;
        std::string size = bytes.substr(field, p - field);
        while (p < end && is_blank(bytes[p])) ++p;
        if (p < end)
            groups.back().push_back({leading_number(size), bytes.substr(p, end - p)});
        else if (!groups.back().empty())
            groups.emplace_back();
        // CR LF is one line end; a lone CR or LF is one too.
        i = end + (end + 1 < n && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    if (groups.back().empty())
        groups.pop_back();
    return groups;
}

std::vector<int64_t> group_totals(const group_list& groups) {
    std::vector<int64_t> totals;
    totals.reserve(groups.size());
    for (const auto& g : groups) {
        int64_t t = 0;
        for (const listed_file& f : g) t += f.size;
        totals.push_back(t);
    }
    return totals;
}

}  // namespace bench

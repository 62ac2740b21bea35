#include "packing_check.h"

#include <unordered_map>
#include <vector>

namespace bench {
namespace {

struct file_place {
    size_t group;
    int64_t size;
    bool seen = false;
};

check_result fail(std::string problem) {
    check_result r;
    r.problem = std::move(problem);
    return r;
}

// The lines of `text`, split at CR LF (the assignment file's only line end).
std::vector<std::string> crlf_lines(const std::string& text, bool& complete) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find("\r\n", i);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(i, end - i));
        i = end + 2;
    }
    complete = i == text.size();
    return lines;
}

}  // namespace

check_result check_assignment(const group_list& groups, const std::string& assignment,
                              int64_t capacity) {
    std::unordered_map<std::string, file_place> places;
    size_t file_count = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        for (const listed_file& f : groups[g]) {
            if (!places.emplace(f.name, file_place{g, f.size}).second)
                return fail("name listed twice in the size list: " + f.name);
            ++file_count;
        }
    bool complete = false;
    std::vector<std::string> lines = crlf_lines(assignment, complete);
    if (!complete)
        return fail("the assignment does not end with CR LF");

    std::vector<uint64_t> disc_of_group(groups.size(), UINT64_MAX);
    check_result r;
    int64_t disc_total = 0;
    size_t seen = 0, names_on_disc = 0;
    for (const std::string& line : lines) {
        if (line.empty()) {
            if (names_on_disc == 0)
                return fail("an empty block");
            if (disc_total > capacity)
                return fail("disc " + std::to_string(r.discs) + " is over the capacity");
            ++r.discs, disc_total = 0, names_on_disc = 0;
            continue;
        }
        auto it = places.find(line);
        if (it == places.end())
            return fail("a name not in the size list: " + line);
        if (it->second.seen)
            return fail("a name on two discs: " + line);
        it->second.seen = true;
        uint64_t& disc = disc_of_group[it->second.group];
        if (disc != UINT64_MAX && disc != r.discs)
            return fail("a group split over discs: " + line);
        disc = r.discs;
        disc_total += it->second.size;
        ++seen, ++names_on_disc;
    }
    if (names_on_disc != 0)
        return fail("the last block has no empty line");
    if (seen != file_count)
        return fail("files missing from the assignment");
    r.valid = true;
    return r;
}

}  // namespace bench

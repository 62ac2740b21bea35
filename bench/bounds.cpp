#include "bounds.h"

#include <algorithm>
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

int64_t ceil_div(int64_t a, int64_t b) {
    return a <= 0 ? 0 : (a + b - 1) / b;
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

uint64_t lower_bound_total(const std::vector<int64_t>& weights, int64_t capacity) {
    int64_t sum = 0;
    for (int64_t w : weights)
        if (w > 0)
            sum += w;
    return static_cast<uint64_t>(ceil_div(sum, capacity));
}

uint64_t lower_bound_l2(std::vector<int64_t> weights, int64_t capacity) {
    weights.erase(std::remove_if(weights.begin(), weights.end(), [](int64_t w) { return w <= 0; }),
                  weights.end());
    std::sort(weights.begin(), weights.end());
    std::vector<int64_t> prefix(weights.size() + 1, 0);
    for (size_t i = 0; i < weights.size(); ++i) prefix[i + 1] = prefix[i] + weights[i];
    auto first_above = [&](int64_t v) {
        return size_t(std::upper_bound(weights.begin(), weights.end(), v) - weights.begin());
    };
    auto first_at_least = [&](int64_t v) {
        return size_t(std::lower_bound(weights.begin(), weights.end(), v) - weights.begin());
    };
    const size_t half = first_above(capacity / 2);  // first item with 2w > capacity
    // Only K = 0 and K equal to an item's weight can change the bound: k = 0 tries 0, k > 0
    // tries weights[k - 1], once per run of equal weights.
    uint64_t best = 0;
    for (size_t k = 0; k <= half; ++k) {
        if (k > 0 && k < half && weights[k] == weights[k - 1])
            continue;
        const int64_t split = k == 0 ? 0 : weights[k - 1];
        const size_t high = std::max(first_above(capacity - split), half);
        const size_t low = first_at_least(split);
        const uint64_t n1 = weights.size() - high, n2 = high - half;
        const int64_t room_beside_n2 = int64_t(n2) * capacity - (prefix[high] - prefix[half]);
        const int64_t n3_sum = prefix[half] - prefix[low];
        best = std::max(best, n1 + n2 + uint64_t(ceil_div(n3_sum - room_beside_n2, capacity)));
    }
    return best;
}

}  // namespace bench

// What a packing of a size list can be judged against: the group totals read back from a size
// list, and two lower bounds on the number of discs any packing needs, the plain one
// ceil(total / capacity) and the sharper L2 bound of Martello and Toth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "size_families.h"

namespace bench {

// Reads the groups of a size list (size field, blank run, name; a line without a name ends a
// group). Sizes that do not begin with digits count as 0, as deal counts them.
group_list parse_size_list(const std::string& bytes);

// ceil(sum / capacity) over the positive weights; 0 for none.
uint64_t lower_bound_total(const std::vector<int64_t>& weights, int64_t capacity);

// Martello-Toth L2: the largest, over every split K <= capacity / 2, of the discs that the
// items above capacity - K and above capacity / 2 need on their own, plus those the items
// from K to capacity / 2 need beyond the room left beside the latter. Never below
// lower_bound_total. Weights of 0 or less are left out. O(n log n).
uint64_t lower_bound_l2(std::vector<int64_t> weights, int64_t capacity);

// The group totals of `groups`, in order.
std::vector<int64_t> group_totals(const group_list& groups);

}  // namespace bench

// What a packing of a size list can be judged against: the group totals read back from a size
// list. The lower bounds on the disc count are deal's own (lower_bounds.h), so that the
// benchmarks and the optimizing mode judge by one source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "size_families.h"

namespace bench {

// Reads the groups of a size list (size field, blank run, name; a line without a name ends a
// group). Sizes that do not begin with digits count as 0, as deal counts them.
group_list parse_size_list(const std::string& bytes);

// The group totals of `groups`, in order.
std::vector<int64_t> group_totals(const group_list& groups);

}  // namespace bench

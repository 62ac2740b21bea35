// Checks an assignment file against the size list it was made from, so that a benchmark never
// reports the disc count of a wrong packing: every file exactly once, the files of a group on
// one disc, no disc over the capacity.
#pragma once

#include <cstdint>
#include <string>

#include "size_families.h"

namespace bench {

struct check_result {
    bool valid = false;
    uint64_t discs = 0;
    std::string problem;  // what is wrong, when not valid
};

// `assignment` holds the blocks of names, one per disc, each block ended by an empty line.
// The names of the size list must be distinct.
check_result check_assignment(const group_list& groups, const std::string& assignment,
                              int64_t capacity);

}  // namespace bench

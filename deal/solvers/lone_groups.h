// The groups that no other group fits beside take a disc of their own in every packing, so the
// others can be packed on their own onto the discs that leave: a list of large videos with a
// few that fill a disc almost alone may leave the others filling their discs exactly, which the
// exact cover (exact_cover.h) is for.
#pragma once

#include <cstdint>

#include "ko_array.h"

struct lone_split {
    ko_value_array<uint32_t> lone;    // the groups that go alone, by index, rising
    ko_value_array<uint32_t> others;  // the rest, by index, rising
    ko_value_array<int64_t> other_sizes;
};

// Splits the list: a group goes alone when it and the lightest of the others overfill a disc.
void split_lone_groups(const int64_t* sizes, uint32_t count, int64_t capacity, lone_split& out);

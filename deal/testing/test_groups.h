// For the packer's unit tests: a group list made of bare totals, one group per size.
#pragma once

#include <cstdint>
#include <vector>

#include "model/packing.h"
#include "testing/test_sizes.h"

inline ko_array<file_group> groups_of(const std::vector<int64_t>& sizes) {
    ko_array<file_group> groups;
    for (int64_t size : sizes) {
        file_group g;
        g.total_size = size;
        groups.append(g);
    }
    return groups;
}

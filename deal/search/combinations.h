// The per-disc working records of the exchanges: the combinations of a disc's first groups,
// held flat per disc, and the mark of a disc changed during a pass.
#pragma once

#include <cstdint>

#include "ko_array.h"

// A subset of one disc's first groups, as the exchange walk reads it: its total, how many
// groups it takes, and its rank in the order the subsets are generated (smaller subsets first,
// each size in lexicographic order of its ascending positions). The positions themselves are
// rebuilt from the rank only for a combination that is applied (combination_positions).
struct combination {
    int64_t total_size = 0;
    uint32_t rank = 0;
    uint32_t size = 0;
};

// One disc's combinations for one level, held flat: no record of its own per combination.
struct combination_cache {
    ko_value_array<combination> combinations;  // heaviest first; equal totals by rank
    ko_value_array<uint32_t> size_starts;      // rank of the first subset of each size
    uint32_t pool = 0;                         // the disc's first `pool` groups are drawn on
    uint32_t level = 0;                        // level they were built for; 0: not built or stale
};

// settled_levels value of a disc changed by an exchange during the current pass.
constexpr uint32_t level_changed = 0xFFFFFFFF;

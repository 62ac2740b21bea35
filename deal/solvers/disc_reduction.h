// Repacking items onto fewer discs by consistent neighbourhood search (Buljubasic and Vasquez):
// to reach t discs, the emptiest discs of a packing on t + 1 are taken apart and their items
// held aside; tabu moves then swap up to two held items against up to two items of one disc,
// every disc always within its capacity, until the held items fit on the discs taken apart less
// one. Seeded and bounded by a count of moves, so that the same job always gives the same result.
#pragma once

#include <cstdint>

#include "ko_array.h"
#include "time_budget.h"

struct reduction_job {
    const int64_t* sizes;  // every size from 0 to capacity
    uint32_t count;
    int64_t capacity;
    uint32_t floor;  // a lower bound: no packing on fewer discs is sought
    uint64_t seed;
    uint64_t move_budget;  // moves in all, over every disc count tried
    // Ends the job early, read every sixteen moves; a job ended so is no longer repeatable.
    time_budget time;
};

// `disc_of` gives each item's disc, 0 to disc_count - 1, of a packing within the capacity. It is
// replaced by the packing on the fewest discs found (never more than disc_count, every disc
// number below the count used), whose count is returned. `timed_out` tells whether the clock
// ended the job. Raises the ko_array errors when storage runs out.
uint32_t reduce_disc_count(const reduction_job& job, ko_value_array<uint32_t>& disc_of,
                           uint32_t disc_count, bool& timed_out);

// True when the items fit on two discs; then `first` marks (1) the items of one of them. Tries
// at most `node_limit` steps of a branch and bound, heaviest items first, and answers false
// when it gives up. `items` lists indices into `sizes`.
bool split_onto_two(const int64_t* sizes, const ko_value_array<uint32_t>& items, int64_t capacity,
                    uint32_t node_limit, ko_value_array<uint8_t>& first);

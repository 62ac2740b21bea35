// Packing onto a given number of discs when the list leaves them little room to spare, as when
// the sizes fill every disc exactly: disc after disc takes the heaviest group left and a set of
// the others that fills it within the room still to spare (sets of fewer groups first), by a
// depth-first search that goes back on earlier discs when a later one cannot be filled. Bounded by
// a count of steps, so that the same list always gives the same answer.
#pragma once

#include <cstdint>

#include "solvers/greedy_packings.h"
#include "time_budget.h"

struct exact_fill_job {
    const int64_t* sizes;  // every size from 0 to capacity
    uint32_t count;
    int64_t capacity;
    uint32_t discs;       // the packing sought uses exactly these discs
    uint64_t step_limit;  // the search gives up after these steps
    uint64_t seed;        // 0: the heaviest sets first throughout; else an order drawn from it
    time_budget time;     // ends the search early
};

// True when it found a packing on job.discs discs (written to `out`); false when the sizes do
// not fit there by their total, or the steps or the clock ran out first. On false, `nearest`
// holds the most discs the search filled with the other groups packed by first fit heaviest
// first after them (no discs when it filled none). Raises the ko_array errors when storage
// runs out.
bool exact_fill_packing(const exact_fill_job& job, working_packing& out, working_packing& nearest);

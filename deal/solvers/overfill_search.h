// Packing onto a given number of discs by a tabu search that lets discs overfill and brings
// the overfill down to nothing: each move takes an overfilled disc and, of the other discs (all
// of them, or 256 drawn at random on longer packings) and all exchanges of up to three groups
// each way with it, the one that lowers the total overfill most (or raises it least); the groups
// moved may not move again for a few moves. It reaches packings that leave the discs almost no room
// to spare, where a search that keeps every disc within its capacity stalls: groups of a fifth to
// half a disc on as few discs as the relaxation allows. Seeded and bounded by a count of steps, so
// that the same job always gives the same answer.
#pragma once

#include <cstdint>

#include "solvers/greedy_packings.h"
#include "time_budget.h"

struct overfill_job {
    const int64_t* sizes;  // every size from 0 to capacity, their total at most INT64_MAX
    uint32_t count;
    int64_t capacity;
    uint32_t discs;       // the packing sought uses at most these discs
    uint64_t step_limit;  // exchanges weighed, in all
    uint64_t seed;
    // Ends the search early, read every few dozen moves; a search ended so is no longer
    // repeatable.
    time_budget time;
};

// True when it found a packing within the capacity on at most job.discs discs (written to
// `out`, its discs numbered from 0 without a gap); false when the total does not fit there, or
// the steps or the clock ran out first. Raises the ko_array errors when storage runs out.
bool overfill_packing(const overfill_job& job, working_packing& out);

// Packings made in one pass over the groups heaviest first, the starting points of the
// optimizing mode: first fit decreasing, and minimum bin slack, which finds the exact fills of
// discs that first fit misses. Both work on exact byte sizes; each raises the ko_array errors
// when storage runs out.
#pragma once

#include <cstdint>

#include "solvers/working_packing.h"
#include "time_budget.h"

// First fit over the sizes in their order: each onto the lowest disc with room.
void first_fit_in_order(const int64_t* sizes, uint32_t n, int64_t capacity, working_packing& out);

// First fit over the sizes heaviest first (ties by index): each onto the lowest disc with
// room. Every size from 0 to capacity. False when `time` ended it first; `out` is then no
// packing.
bool first_fit_decreasing(const int64_t* sizes, uint32_t n, int64_t capacity, working_packing& out,
                          const time_budget& time = time_budget());

// Minimum bin slack: each disc in turn takes the heaviest size left and the set of the others
// that leaves it the least room, as far as a bounded search finds it. False when `time` ended
// it first (read once a disc); `out` is then no packing.
bool minimum_bin_slack(const int64_t* sizes, uint32_t n, int64_t capacity, const time_budget& time,
                       working_packing& out);

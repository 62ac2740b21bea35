// The optimizing mode's rounds of disc reduction (solvers/disc_reduction.h): each round a fixed
// set of seeded jobs over the whole list or, on long lists, over parts of it (the emptiest
// discs and others drawn for each job), run on any number of threads and combined in job order.
#pragma once

#include <cstdint>

#include "optimize/optimize.h"
#include "solvers/working_packing.h"

// Rounds of disc reduction until `bound` is met, the clock ends them, or, without a limit,
// most_idle_rounds rounds in a row save nothing; `p` keeps the fewest discs found. True when
// the clock ended them. Raises the ko_array errors when storage runs out.
bool reduce_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                      const optimize_environment& env, working_packing& p);

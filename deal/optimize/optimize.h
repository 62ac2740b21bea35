// deal's optimizing mode: after the search, its best packing is repacked towards a lower bound
// on the disc count (the combinatorial bounds, raised where it can by that of the linear
// relaxation, lp_bound.h), first by first fit on the groups heaviest first, then by fills onto
// the bound's discs (exact_fill.h, exact_cover.h) and rounds of disc reduction
// (disc_reduction.h). A round is a fixed set of seeded jobs, run on any number of
// threads and combined in job order, so that a run that ends by itself gives the same packing
// on every number of threads. Its tuning constants are in tuning.h, its seeds in
// seed_streams.h, its rounds of disc reduction (and the parts of long lists) in
// reduction_rounds.h.
#pragma once

#include <cstdint>

#include "model/deal_settings.h"
#include "model/packing.h"
#include "time_budget.h"

struct optimize_environment {
    // Counts from before the search; without a limit the mode ends when it has nothing left to
    // try.
    time_budget time;
    uint32_t threads;  // at least 1
};

struct optimize_outcome {
    uint32_t lower_bound;  // no packing of the groups needs fewer discs
    bool proven_optimal;   // the packing kept uses exactly lower_bound discs
    bool ended_by_clock;
};

// Improves `best`, whose discs refer to `groups`. Its discs are replaced only by a packing on
// fewer discs, or on as many with a lower score_packing; the new discs are sorted fullest first
// (a stable sort), each holding its groups in the order of the group list. Raises the ko_array
// errors when storage runs out.
optimize_outcome optimize_packing(const ko_array<file_group>& groups, best_packing& best,
                                  const deal_settings& settings,
                                  const optimize_environment& environment);

// The threads to use for a thread count as the option gives it: 0 for every processor.
uint32_t optimize_thread_count(int32_t option_value);

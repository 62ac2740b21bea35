// How likely each listed set is to be in an exact cover, by belief propagation: every group
// holds exactly one of its sets, and messages between the groups and their sets (sum and
// product, in logs) weigh each set by how well the sets of its groups' other choices can still
// cover the rest. On lists whose discs are filled by two or three groups, the sets that fill a
// disc by chance far outnumber those of a packing, and the cover (exact_cover.h) tries the sets
// of the packing first when it tries the likeliest first.
#pragma once

#include <cstdint>

#include "ko_array.h"
#include "solvers/exact_cover.h"
#include "time_budget.h"

struct cover_belief_job {
    const fill_sets* sets;
    // Messages start at 0, or drawn small from a seed, which may settle on other beliefs.
    uint64_t seed = 0;
    uint32_t most_sweeps = 100;
    double damping = 0.5;  // the share of a message's last value kept at each sweep
};

// The log-odds of each set being in a cover, by set, after the sweeps that settle them or
// most_sweeps; where `time` ends first, those of the sweeps done.
void cover_beliefs(const cover_belief_job& job, const time_budget& time,
                   ko_value_array<double>& belief);

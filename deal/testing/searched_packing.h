// For the unit tests of the optimizing mode: the plain search's packing of a list, as the mode
// gets it in a run, and a clock that never moves.
#pragma once

#include <cstdio>

#include "model/deal_settings.h"
#include "model/packing.h"
#include "search/trials.h"

inline int32_t still_clock() {
    return 0;
}

// The search alone, with a clock that never moves and its marks kept out of sight.
inline best_packing searched(ko_array<file_group>& groups, int64_t capacity) {
    deal_settings settings;
    settings.capacity = capacity;
    settings.time_limit_ms = 0;
    best_packing best;
    std::FILE* console = std::tmpfile();
    exchange_rules rules = exchange_rules_of(settings);
    run_trials_with(groups, settings, 0, best, trial_environment{still_clock, console}, rules);
    std::fclose(console);
    return best;
}

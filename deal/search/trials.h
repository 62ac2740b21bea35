// The packing search: trials on shuffled group orders, each a first-fit packing improved by
// exchanges, sorted and scored; the best packing is kept. A time limit bounds the whole search,
// and reporting trials show progress marks on the console.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/deal_settings.h"
#include "model/packing.h"
#include "model/scoring.h"
#include "random15.h"
#include "search/exchange.h"

// Runs the search over `groups` within `limit_ms` (0: no limit), prints its progress marks and
// elapsed time, fills `best`, and hands `groups` the group order of best.best_discs (so that
// its indices refer to it); best.best_groups is left holding no list of use.
void run_trials(ko_array<file_group>& groups, const deal_settings& settings, int32_t limit_ms,
                best_packing& best);

// What the search takes from the platform: the millisecond clock and the console.
struct trial_environment {
    int32_t (*clock_ms)();
    std::FILE* console;
};

// run_trials with the clock and the console given, and the exchanges' rules that the trials
// carry from one to the next (made from the settings by run_trials).
void run_trials_with(ko_array<file_group>& groups, const deal_settings& settings, int32_t limit_ms,
                     best_packing& best, const trial_environment& environment,
                     exchange_rules& rules);

// True when a trial with this disc count and score replaces the best so far: either test
// suffices, so that equal trials keep the earliest.
bool replaces_best(const best_packing& best, uint32_t disc_count, int64_t score);

// Permutes `count` elements of `width` bytes in place, one draw per element, each swapped with
// itself or a later one. Raises the shuffle's ko_error when its buffer cannot be had.
void shuffle_elements(void* elements, uint32_t count, uint32_t width, random15& generator);

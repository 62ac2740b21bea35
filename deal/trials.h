// The packing search: shuffled trials, each a first fit improved by exchanges, under a time
// limit; the best packing is kept.
#pragma once

#include "deal_settings.h"
#include "packing.h"

// Runs the search over `groups`, prints its progress marks and elapsed time, fills `best`, and
// sets `groups` to best.best_groups so that the indices in best.best_discs refer to it.
void run_trials(ko_array<file_group>& groups, deal_settings& settings, best_packing& best);

#include "trials.h"

// Placeholder until the search lands: no trial is made.
void run_trials(ko_array<file_group>&, deal_settings&, best_packing&) {}

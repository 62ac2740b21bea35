// Improvement of one packing by exchanges between two discs: a combination of the target's
// groups moves to the source and one of the source's groups to the target, so that the target
// gains. Levels bound how many of a disc's first groups its combinations draw on; an ignore
// size keeps nearly full discs from receiving and suppresses small exchanges.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/deal_settings.h"
#include "model/packing.h"
#include "search/combinations.h"

// Rebuilds `cache` for `level`: the subsets of the disc's first min(count, level) groups,
// smallest size first, at most `combination_limit` of them, with their totals, heaviest first.
// Raises the ko_array errors when storage runs out.
void build_combination_cache(const disc& d, combination_cache& cache, uint32_t level,
                             const ko_array<file_group>& groups, uint32_t combination_limit);

// Brings `cache` up to date for `level`: rebuilds it unless it was built for this unchanged
// disc with the same min(count, level), whose combinations are then the same.
void refresh_combination_cache(const disc& d, combination_cache& cache, uint32_t level,
                               const ko_array<file_group>& groups, uint32_t combination_limit);

// Fills `positions` (emptied first) with the ascending positions, within the disc's groups, of
// combination `index` of `cache`.
void combination_positions(const combination_cache& cache, uint32_t index,
                           ko_value_array<uint32_t>& positions);

struct exchange_candidate {
    uint32_t outgoing_index;  // in the target's combinations: leaves the target for the source
    uint32_t incoming_index;  // in the source's combinations: leaves the source for the target
    int64_t gain;             // bytes the target gains and the source loses; always > 0
};

// The best exchange for the ordered pair (target, source), whose caches must be current.
// Returns false when there is none.
bool find_best_exchange(const disc& target, const disc& source,
                        const combination_cache& target_cache,
                        const combination_cache& source_cache, int64_t capacity,
                        exchange_candidate& found);

// The automatic ignore size: the mean free space of all discs but the one with the most.
// 0 for no disc and for a single disc.
int64_t compute_auto_ignore_size(const ko_array<disc>& discs, int64_t capacity);

// Removes every disc without groups together with its cache and settled level.
void drop_empty_discs(ko_array<disc>& discs, ko_array<combination_cache>& caches,
                      ko_array<uint32_t>& settled_levels);

// The exchanges' rules over one search: taken from the settings once, the ignore size then
// changing as the trials go (computed afresh each pass while not fixed; fixed at 0 for every
// later trial once a trial has been through every level).
struct exchange_rules {
    int64_t capacity = deal_settings().capacity;
    uint32_t combination_limit = deal_settings().combination_limit;
    int64_t ignore_size = 0;
    int32_t ignore_size_fixed = 1;  // 0: the ignore size is computed before each pass
};

exchange_rules exchange_rules_of(const deal_settings& settings);

// Polled before every ordered pair of discs; true ends the improvement at once.
class time_check {
  public:
    virtual bool timed_out() = 0;

  protected:
    ~time_check() = default;
};

// One improvement run over a trial's packing. The three lists run parallel, position for
// position; the rules' ignore-size fields are rewritten as the run goes.
struct exchange_run {
    ko_array<disc>& discs;
    ko_array<combination_cache>& caches;
    ko_array<uint32_t>& settled_levels;
    const ko_array<file_group>& groups;
    exchange_rules& settings;
    bool progress_shown;  // print one "." to `console` per exchange
    std::FILE* console;
    bool changed;  // an exchange since the current cycle of passes began
    bool again;    // an exchange in the current pass
};

// Applies `candidate` to the discs at `target` and `source`: moves the groups and totals, marks
// both discs changed and their caches stale.
void apply_exchange(exchange_run& run, uint32_t target, uint32_t source,
                    const exchange_candidate& candidate);

// Improves the packing until no level finds an exchange. Returns false when `check` reported a
// time-out; the packing is valid either way (it may then hold empty discs).
bool improve_by_exchange(exchange_run& run, time_check& check);

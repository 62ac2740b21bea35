#include "search/trials.h"

#include <cstring>

#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "platform.h"
#include "search/exchange.h"
#include "search/first_fit.h"
#include "texts.h"
#include "time_budget.h"

namespace {

// Times the whole search from before the first trial. A time-out makes the running trial the
// last one.
class search_clock : public time_check {
  public:
    search_clock(const time_budget& time, uint32_t& trial, uint32_t trial_count)
        : time(time), trial(trial), trial_count(trial_count) {}

    // Pairs of discs can pass by the hundred within one millisecond, and reading the clock for
    // each then costs more than the pairs. While readings come back unchanged, up to
    // `most_skipped` polls in a row skip the reading; a reading that moved halves the run again.
    // The first poll after a change always reads, so a time-out is never noticed more than that
    // many pairs late.
    bool timed_out() override {
        if (!time.limited())
            return false;
        if (skipped < stride) {
            ++skipped;
            return false;
        }
        skipped = 0;
        int32_t elapsed = time.elapsed_ms();
        if (elapsed == last_elapsed) {
            stride = stride * 2 + 1 < most_skipped ? stride * 2 + 1 : most_skipped;
        } else {
            stride /= 2;
            last_elapsed = elapsed;
        }
        if (elapsed <= time.limit())
            return false;
        trial = trial_count - 1;
        return true;
    }

  private:
    time_budget time;
    uint32_t& trial;
    uint32_t trial_count;
    static constexpr uint32_t most_skipped = 15;
    uint32_t stride = 0;   // polls to skip before the next reading
    uint32_t skipped = 0;  // polls skipped since the last reading
    int32_t last_elapsed = -1;
};

// The per-disc records of one trial, parallel to its disc list.
struct trial_lists {
    ko_array<disc> discs;
    ko_array<combination_cache> caches;
    ko_array<uint32_t> settled_levels;
};

void improve_trial(trial_lists& lists, const ko_array<file_group>& groups, exchange_rules& rules,
                   bool progress_shown, std::FILE* console, time_check& check) {
    const uint32_t count = lists.discs.count();
    lists.caches.resize(count);
    lists.settled_levels.resize(count);
    for (uint32_t k = 0; k < count; ++k) lists.settled_levels[k] = 0;
    exchange_run run{lists.discs, lists.caches, lists.settled_levels,
                     groups,      rules,        progress_shown,
                     console,     false,        false};
    improve_by_exchange(run, check);
}

// The trial's packing and group order become the best when they replace it. After the last
// trial both lists are needed no more, so they are handed over rather than copied (on long
// lists the copies cost more than the trial).
void keep_if_better(best_packing& best, ko_array<file_group>& groups, ko_array<disc>& discs,
                    int64_t score, bool last_trial) {
    if (!replaces_best(best, discs.count(), score))
        return;
    if (last_trial) {
        best.best_groups.swap(groups);
        best.best_discs.swap(discs);
    } else {
        best.best_groups = groups;
        best.best_discs = discs;
    }
    best.best_disc_count = best.best_discs.count();
    best.best_score = score;
}

}  // namespace

bool replaces_best(const best_packing& best, uint32_t disc_count, int64_t score) {
    return disc_count < best.best_disc_count || score < best.best_score;
}

void shuffle_elements(void* elements, uint32_t count, uint32_t width, random15& generator) {
    ko_buffer buffer;
    if (!buffer.allocate(width)) {
        throw ko_error(texts::no_storage_shuffle.sjis, place::deal::source,
                       place::deal::shuffle_buffer);
    }
    char* base = static_cast<char*>(elements);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t r = static_cast<uint32_t>(generator.next());
        // The product is a 32-bit count; with draws below 32768 it stays below n - i.
        uint32_t k = (r * (count - i)) >> 15;
        if (k == 0)
            continue;
        char* a = base + static_cast<size_t>(i) * width;
        char* b = base + static_cast<size_t>(i + k) * width;
        std::memcpy(buffer.data(), a, width);
        std::memcpy(a, b, width);
        std::memcpy(b, buffer.data(), width);
    }
}

void run_trials_with(ko_array<file_group>& groups, const deal_settings& settings, int32_t limit_ms,
                     best_packing& best, const trial_environment& environment,
                     exchange_rules& rules) {
    random15 generator(0x12345678);
    best.best_groups = ko_array<file_group>();
    best.best_discs = ko_array<disc>();
    best.best_disc_count = 0xFFFFFFFF;
    best.best_score = INT64_MAX;
    const int64_t fill_threshold = compute_fill_threshold(settings.capacity, settings.fill_target);
    std::FILE* console = environment.console;
    uint32_t k = 0;
    const time_budget time = time_budget::starting_now(environment.clock_ms, limit_ms);
    search_clock clock(time, k, settings.trial_count);
    int32_t last_progress_second = -1;
    for (; k < settings.trial_count; ++k) {
        // At most one trial a clock second shows its marks, so that many quick trials stay
        // readable.
        int32_t second = environment.clock_ms() / 1000;
        bool progress_shown = second != last_progress_second;
        if (progress_shown) {
            last_progress_second = second;
            if (k != 0) {
                std::fprintf(console, "%d", static_cast<int32_t>(k));
                std::fflush(console);
            }
        }
        trial_lists lists;
        place_first_fit(groups, settings.capacity, lists.discs);
        improve_trial(lists, groups, rules, progress_shown, console, clock);
        if (progress_shown)
            std::fputc('\n', console);
        drop_empty_discs(lists.discs, lists.caches, lists.settled_levels);
        sort_total_descending(lists.discs);
        // A time-out makes this the last trial too. The next trial's order is drawn only when
        // there is one: the last order is not used again.
        const bool last_trial = k + 1 >= settings.trial_count;
        keep_if_better(best, groups, lists.discs, score_packing(lists.discs, fill_threshold),
                       last_trial);
        if (!last_trial)
            shuffle_elements(groups.item_table(), groups.count(), sizeof(file_group*), generator);
    }
    std::fprintf(console, "%.3f sec\n", time.elapsed_ms() / 1000.0);
    groups.swap(best.best_groups);
}

void run_trials(ko_array<file_group>& groups, const deal_settings& settings, int32_t limit_ms,
                best_packing& best) {
    exchange_rules rules = exchange_rules_of(settings);
    run_trials_with(groups, settings, limit_ms, best, trial_environment{platform::clock_ms, stdout},
                    rules);
}

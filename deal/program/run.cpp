#include "program/run.h"

#include "model/packing.h"
#include "model/result_files.h"
#include "model/size_list.h"
#include "optimize/optimize.h"
#include "platform.h"
#include "search/trials.h"

namespace {

// In the optimizing mode the search gets a quarter of the time limit and the repacking the
// rest, so that on large lists, where the search would use the whole limit, the repacking
// still has most of it. No limit stays no limit.
int32_t search_share(int32_t limit_ms) {
    if (limit_ms == 0)
        return 0;
    int32_t share = limit_ms / 4;
    return share == 0 ? (limit_ms > 0 ? 1 : limit_ms) : share;
}

}  // namespace

void run_deal(const deal_settings& settings) {
    ko_array<file_group> groups;
    read_size_list(settings.size_list_path, groups);
    check_group_sizes(groups, settings.capacity);
    best_packing best;
    if (settings.optimize_threads < 0) {
        // Leaves `groups` in the order that the indices of best.best_discs refer to.
        run_trials(groups, settings, settings.time_limit_ms, best);
        write_assignment_file(settings.assignment_path, best.best_discs, groups);
        write_report_file(settings.report_path, best.best_discs, settings.capacity);
        return;
    }
    const time_budget whole = time_budget::starting_now(platform::clock_ms, settings.time_limit_ms);
    // Without a trial the search hands back an empty group list; the mode packs the list read.
    ko_array<file_group> read;
    if (settings.trial_count == 0)
        read = groups;
    run_trials(groups, settings, search_share(settings.time_limit_ms), best);
    if (settings.trial_count == 0)
        groups = read;
    optimize_environment environment{whole, optimize_thread_count(settings.optimize_threads)};
    optimize_outcome outcome = optimize_packing(groups, best, settings, environment);
    write_assignment_file(settings.assignment_path, best.best_discs, groups);
    write_report_file(settings.report_path, best.best_discs, settings.capacity,
                      bound_note{outcome.lower_bound, outcome.proven_optimal});
}

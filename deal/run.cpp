#include "run.h"

#include "packing.h"
#include "result_files.h"
#include "size_list.h"
#include "trials.h"

void run_deal(deal_settings& settings) {
    ko_array<file_group> groups;
    read_size_list(settings.size_list_path, groups);
    check_group_sizes(groups, settings.capacity);
    best_packing best;
    // Leaves `groups` in the order that the indices of best.best_discs refer to.
    run_trials(groups, settings, best);
    write_assignment_file(settings.assignment_path, best.best_discs, groups);
    write_report_file(settings.report_path, best.best_discs, settings.capacity);
}

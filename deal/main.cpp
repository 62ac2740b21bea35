// deal: packs the groups of a size list onto as few discs as possible and writes the
// assignment (c1.txt) and the report (c2.txt).
#include <cstring>

#include "error_places.h"
#include "error_report.h"
#include "first_contact.h"
#include "folder_lock.h"
#include "platform.h"
#include "program/command_line.h"
#include "program/run.h"

int main(int argc, char** argv) {
    platform::init_console();
    if (answered_first_contact(argc, argv, "deal", print_usage))
        return platform::exit_success;
    // "deal --check OPTIONS" only says whether OPTIONS are accepted (status 0, silent) or not
    // (the usage text, status 2): the chain scripts ask it before they write anything.
    const bool check_only = argc >= 2 && std::strcmp(argv[1], "--check") == 0;
    if (check_only) {
        --argc;
        ++argv;
    }
    deal_settings settings;
    if (!parse_command_line(argc, argv, settings)) {
        print_usage();
        return platform::exit_usage;
    }
    if (check_only)
        return platform::exit_success;
    if (settings.queried_medium != nullptr) {
        print_medium_figures(*settings.queried_medium);
        return platform::exit_success;
    }
    try {
        platform::lock_folder_or_raise(place::deal::source, place::deal::folder_busy,
                                       place::deal::folder_lock_failed);
        run_deal(settings);
    } catch (ko_error error) {
        return platform::report_deal_error(error);
    }
    return platform::exit_success;
}

// cutter: cuts the files too large for a disc into pieces that fit (cut) and joins them again
// (join), each step recorded in .discdeal/cuts so that nothing is lost when a run is stopped.
#include <cstdio>

#include "command_line.h"
#include "error_places.h"
#include "error_report.h"
#include "first_contact.h"
#include "folder_lock.h"
#include "platform.h"

int main(int argc, char** argv) {
    platform::init_console();
    if (answered_first_contact(argc, argv, "cutter", [] { print_cutter_usage(stdout); }))
        return platform::exit_success;
    cutter_arguments arguments;
    if (!parse_cutter_arguments(argc, argv, arguments)) {
        print_cutter_usage();
        return platform::exit_usage;
    }
    try {
        platform::lock_folder_or_raise(place::cutter::source, place::cutter::folder_busy,
                                       place::cutter::folder_lock_failed);
        if (arguments.command == cutter_command::cut)
            run_cut(arguments.cut, stdout);
        else
            run_join(stdout);
        return platform::exit_success;
    } catch (ko_error error) {
        platform::report_tool_error(error);
        return platform::exit_error;
    }
}

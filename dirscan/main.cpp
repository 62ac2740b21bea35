// dirscan: writes the entries of the current folder into filelist.txt.
#include "command_line.h"
#include "dirscan.h"
#include "error_places.h"
#include "error_report.h"
#include "first_contact.h"
#include "folder_lock.h"
#include "platform.h"

int main(int argc, char** argv) {
    platform::init_console();
    // Answered before the options are parsed and the lock is taken, so --help and --version work
    // even while another chain holds the folder.
    if (answered_first_contact(argc, argv, "dirscan", [] { print_dirscan_usage(stdout); }))
        return platform::exit_success;
    dirscan_options options;
    if (!parse_dirscan_options(argc, argv, options)) {
        print_dirscan_usage(stderr);
        return platform::exit_usage;
    }
    try {
        // The lock precedes any reading or writing by run_dirscan; a busy folder raises place 50
        // and ends the run there.
        platform::lock_folder_or_raise(place::dirscan::source, place::dirscan::folder_busy,
                                       place::dirscan::folder_lock_failed);
        run_dirscan(options.excluded);
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

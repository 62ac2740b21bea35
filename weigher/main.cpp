// weigher: writes sizelist.txt from filelist.txt in the current folder.
#include "error_places.h"
#include "error_report.h"
#include "first_contact.h"
#include "folder_lock.h"
#include "platform.h"
#include "weigher.h"

int main(int argc, char** argv) {
    platform::init_console();
    if (answered_first_contact(argc, argv, "weigher", [] { print_weigher_usage(stdout); }))
        return platform::exit_success;
    weigher_options options;
    if (!parse_weigher_options(argc, argv, options)) {
        print_weigher_usage();
        return platform::exit_usage;
    }
    try {
        platform::lock_folder_or_raise(place::weigher::source, place::weigher::folder_busy,
                                       place::weigher::folder_lock_failed);
        run_weigher(options);
    } catch (ko_error error) {
        return platform::report_tool_error(error);
    }
    return platform::exit_success;
}

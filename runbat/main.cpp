// runbat: runs b.bat or b2.bat in the current folder.
#include "error_report.h"
#include "first_contact.h"
#include "runbat.h"

int main(int argc, char** argv) {
    if (answered_first_contact(argc, argv, "runbat", [] { print_runbat_usage(stdout); }))
        return platform::exit_success;
    runbat_options options;
    if (!parse_runbat_options(argc, argv, options)) {
        print_runbat_usage();
        return platform::exit_usage;
    }
    return run_runbat(options);
}

// deal: packs the groups of a size list onto as few discs as possible and writes the
// assignment (c1.txt) and the report (c2.txt).
#include "error_report.h"
#include "platform.h"
#include "program/command_line.h"
#include "program/run.h"

int main(int argc, char** argv) {
    platform::init_console();
    deal_settings settings;
    if (!parse_command_line(argc, argv, settings)) {
        print_usage();
        return platform::exit_usage;
    }
    if (settings.queried_medium != nullptr) {
        print_medium_figures(*settings.queried_medium);
        return platform::exit_success;
    }
    try {
        run_deal(settings);
    } catch (ko_error error) {
        return platform::report_deal_error(error);
    }
    return platform::exit_success;
}

// movegen: turns c1.txt into the move script b.bat and the undo script b2.bat.
#include <cstdio>

#include "error_places.h"
#include "error_report.h"
#include "first_contact.h"
#include "folder_lock.h"
#include "movegen.h"
#include "platform.h"
#include "texts.h"

namespace {

void print_usage(std::FILE* out) {
    std::fputs(texts::for_console(texts::movegen_usage, platform::console_is_utf8()), out);
    std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
    platform::init_console();
    if (answered_first_contact(argc, argv, "movegen", [] { print_usage(stdout); }))
        return platform::exit_success;
    // movegen takes no operand: one would be ignored, and the user would not learn it.
    if (argc > 1) {
        print_usage(stderr);
        return platform::exit_usage;
    }
    try {
        platform::lock_folder_or_raise(place::movegen::source, place::movegen::folder_busy,
                                       place::movegen::folder_lock_failed);
        run_movegen();
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

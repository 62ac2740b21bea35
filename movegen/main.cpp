// movegen: turns c1.txt into the move script b.bat and the undo script b2.bat.
#include "error_places.h"
#include "error_report.h"
#include "folder_lock.h"
#include "movegen.h"
#include "platform.h"

int main() {
    platform::init_console();
    try {
        platform::lock_folder_or_raise(place::movegen::source, place::movegen::folder_busy,
                                       place::movegen::folder_lock_failed);
        run_movegen();
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

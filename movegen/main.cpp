// movegen: turns c1.txt into the move script b.bat and the undo script b2.bat.
#include "error_report.h"
#include "movegen.h"
#include "platform.h"

int main() {
    platform::init_console();
    try {
        run_movegen();
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

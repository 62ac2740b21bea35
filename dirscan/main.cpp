// dirscan: writes the entries of the current folder into filelist.txt.
#include "dirscan.h"
#include "error_report.h"
#include "platform.h"

int main() {
    platform::init_console();
    try {
        run_dirscan();
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

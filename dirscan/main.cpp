// dirscan: writes the entries of the current folder into filelist.txt.
#include "dirscan.h"
#include "error_places.h"
#include "error_report.h"
#include "folder_lock.h"
#include "platform.h"

int main() {
    platform::init_console();
    try {
        platform::lock_folder_or_raise(place::dirscan::source, place::dirscan::folder_busy,
                                       place::dirscan::folder_lock_failed);
        run_dirscan();
    } catch (ko_error e) {
        return platform::report_tool_error(e);
    }
    return platform::exit_success;
}

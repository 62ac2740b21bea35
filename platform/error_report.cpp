/*
 * Builds a report's caption and text to suit the console's encoding, shows both in the modal box,
 * and returns exit_error once that closes.
 */
#include "error_report.h"

#include "ko_report.h"
#include "platform.h"

namespace platform {

int report_deal_error(const ko_error& error) {
    report_texts r = deal_report(error, console_is_utf8());
    show_error_box(r.caption.c_str(), r.text.c_str());
    return exit_error;
}

int report_tool_error(const ko_error& error) {
    report_texts r = tool_report(error, console_is_utf8());
    show_error_box(r.caption.c_str(), r.text.c_str());
    return exit_error;
}

}  // namespace platform

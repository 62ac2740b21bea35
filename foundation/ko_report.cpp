/*
 * Turns a ko_error into a caption and a text, taking the fixed wording from texts in the form the
 * console wants and filling in names and numbers here. The two layouts differ in where the
 * location goes, and only deal_report has words for a numeric code.
 */
#include "ko_report.h"

#include <cstdio>

#include "texts.h"

namespace {

template <class... Args>
std::string format(const char* pattern, Args... args) {
    // snprintf cuts a longer line at 511 bytes; error messages are added outside this function and
    // so are not cut.
    char line[512];
    std::snprintf(line, sizeof line, pattern, args...);
    return line;
}

}  // namespace

report_texts deal_report(const ko_error& error, bool utf8) {
    report_texts r;
    r.caption = texts::for_console(texts::report_caption, utf8);
    r.text = format(texts::for_console(texts::report_location, utf8), error.source_file,
                    static_cast<unsigned>(error.source_line));
    int32_t code = error.error_code();
    if (code == 1) {
        r.text += texts::for_console(texts::not_enough_memory, utf8);
    } else if (code == -2) {
        r.text += texts::console_form_of(error.message_text(), utf8);
    } else {
        // Codes print as unsigned, so -1 shows as 4294967295.
        r.text += format(texts::for_console(texts::report_other, utf8), static_cast<unsigned>(code));
    }
    return r;
}

report_texts tool_report(const ko_error& error, bool utf8) {
    report_texts r;
    r.caption = format("Error at \"%s\" line %u.", error.source_file,
                       static_cast<unsigned>(error.source_line));
    // A code-only error has an empty message text, which leaves the caption as the whole report.
    r.text = texts::console_form_of(error.message_text(), utf8);
    return r;
}

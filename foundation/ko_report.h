// The texts of the two error-report layouts: the one of deal (a location line, an empty line,
// the detail, under the caption "エラー") and the one shared by the other programs (the message
// as the text, the location in the caption). Texts come in Shift-JIS, or in UTF-8 for a UTF-8
// console; names and numbers are filled in as they are.
#pragma once

#include <string>

#include "ko_error.h"

struct report_texts {
    std::string caption;
    std::string text;
};

report_texts deal_report(const ko_error& error, bool utf8);
report_texts tool_report(const ko_error& error, bool utf8);

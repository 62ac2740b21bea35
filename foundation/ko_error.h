// The one exception record of the programs: either a message or a numeric code, and always
// the source unit and the fixed line value of the place that raised it. It owns nothing:
// both texts are literals that outlive every object the error passes on its way up.
#pragma once

#include <cstdint>

struct ko_error {
    int32_t code;             // code-only form: 1 = no storage; 0 in the message form
    const char* message;      // message form: a literal in Shift-JIS; null in the code-only form
    const char* source_file;  // "deal", "dirscan", "movegen", "ko_array", "ko_string", ...
    uint32_t source_line;     // the place's own fixed value (see error_places.h)

    ko_error(const char* message_, const char* source_file_, uint32_t source_line_)
        : code(0), message(message_), source_file(source_file_), source_line(source_line_) {}
    ko_error(int32_t code_, const char* source_file_, uint32_t source_line_)
        : code(code_), message(nullptr), source_file(source_file_), source_line(source_line_) {}

    // -2 stands for "carries a message"; no place stores it as a code.
    int32_t error_code() const { return message != nullptr ? -2 : code; }
    const char* message_text() const { return message != nullptr ? message : ""; }
};

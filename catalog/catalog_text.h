// The catalog's text format: a header line with the format's version, then one line per file,
// fields separated by tabs:
//   discdeal-catalog<TAB>1
//   LABEL<TAB>DISC<TAB>PATH<TAB>SIZE<TAB>MODIFIED<TAB>SHA256
// Lines end in a line feed. LABEL and PATH are escaped so that any bytes survive: a backslash
// becomes "\\", every control byte (0x00 to 0x1f, 0x7f: tab, line feed, carriage return among
// them) and every byte that is not part of valid UTF-8 becomes "\xHH" (two lowercase hex digits);
// all else is kept, so the file is valid UTF-8 and a name in UTF-8 reads as it is.
#pragma once

#include <cstdint>
#include <string>

#include "set_records.h"

constexpr const char* catalog_header = catalog_first_line;

struct catalog_record {
    std::string label;
    uint32_t disc = 0;
    std::string path;  // on the disc, "/" between folders, as raw bytes
    int64_t size = 0;
    int64_t modified = 0;  // seconds since 1970-01-01 UTC
    std::string sha256;    // 64 lowercase hex digits
};

// The escaped form of raw bytes, and back. unescape_field is false for a text that no
// escaping makes (a lone backslash, a bad or uppercase hex escape, a control byte, bytes that
// are not UTF-8, an escape of a byte that needs none).
std::string escape_field(const std::string& raw);
bool unescape_field(const std::string& escaped, std::string& raw);

// Seconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ" (UTC) and back. The field keeps a fixed width:
// a time outside the years 0 to 9999 is written as the nearest one inside them, and the parse is
// false for anything else than such a text.
std::string format_time(int64_t seconds);
bool parse_time(const std::string& text, int64_t& seconds);

// One record's line, with its line feed; and back from a line without it. parse_record is
// false for a line that is not exactly six well-formed fields.
std::string format_record(const catalog_record& record);
bool parse_record(const std::string& line, catalog_record& record);

// The length of a record's line, from the lengths the catalog's room is computed from.
size_t record_length(size_t escaped_label, size_t disc_digits, size_t escaped_path, int64_t size);

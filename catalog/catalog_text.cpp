/*
 * Turns catalog records into lines of text and back, strictly enough that a line the parser
 * accepts has one spelling for each label, path and time. Writing goes through escape_field and
 * format_time, which accept any input: odd bytes are escaped and far-off times clamped. Reading
 * splits at tabs first, then undoes each field, and both unescape_field and parse_time finish by
 * running the writer on their result and comparing it with the text they were given. A change to
 * either writer therefore also changes what its reader accepts. Nothing is shared between calls.
 */
#include "catalog_text.h"

#include <cstdio>
#include <vector>

namespace {

const char hex_digits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at s[i] (strict: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when none starts there.
size_t utf8_length(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    // These bounds apply to the second byte only, where overlong forms, surrogates and values past
    // U+10FFFF show up; later bytes may be anything from 0x80 to 0xbf.
    unsigned char low = 0x80, high = 0xbf;
    if (c < 0x80)
        return 1;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0)
            low = 0xa0;
        if (c == 0xed)
            high = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0)
            low = 0x90;
        if (c == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to n - 1 bytes past i. The caller guarantees only
    // that i itself is inside the string.
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
            return 0;
    }
    return n;
}

bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Uppercase digits give -1, so "\x4A" and a checksum in capitals are both refused.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last: 2000-02-29 becomes day 365 of
    // year 1999, and the result is 11016 days.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing, so the last day of a leap year is
    // not counted into the next one.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Rounds down where C++ division rounds toward zero: second -1 falls on day -1, leaving 86399
// seconds, which is 23:59:59.
int64_t floor_div(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The caller makes sure that at + count stays inside the text and that count is at most 18, which
// an int64_t holds. On false, value keeps the digits read so far.
bool parse_digits(const std::string& text, size_t at, size_t count, int64_t& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A decimal number without sign or leading zeros (0 itself allowed), at most 18 digits.
bool parse_count(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0'))
        return false;
    return parse_digits(text, 0, text.size(), value);
}

// Gives one field more than there are tabs, so an empty line yields a single empty field.
// Splitting before unescaping works because a tab inside a name is written as \x09.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

}  // namespace

std::string escape_field(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        size_t n = utf8_length(raw, i);
        if (c == '\\') {
            out += "\\\\";
        } else if (n == 0 || is_control(c)) {
            out += "\\x";
            out += hex_digits[c >> 4];
            out += hex_digits[c & 15];
            // Only one byte is consumed, so scanning resumes at the very next one: 0x96 0x7b
            // becomes "\x96{", with the brace kept.
            n = 1;
        } else {
            out.append(raw, i, n);
        }
        i += n;
    }
    return out;
}

bool unescape_field(const std::string& escaped, std::string& raw) {
    raw.clear();
    for (size_t i = 0; i < escaped.size();) {
        unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (c == '\\') {
            if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
                raw += '\\';
                i += 2;
                continue;
            }
            // A hex escape needs three characters after the backslash; this check keeps the reads
            // below inside the text.
            if (i + 3 >= escaped.size())
                return false;
            int high = escaped[i + 1] == 'x' ? hex_value(escaped[i + 2]) : -1;
            int low = high < 0 ? -1 : hex_value(escaped[i + 3]);
            if (low < 0)
                return false;
            std::string byte(1, static_cast<char>(high * 16 + low));
            if (escape_field(byte) == byte)
                return false;  // a byte that is written as it is is never escaped
            raw += byte;
            i += 4;
            continue;
        }
        size_t n = utf8_length(escaped, i);
        if (n == 0 || is_control(c))
            return false;
        raw.append(escaped, i, n);
        i += n;
    }
    // A lone escaped lead byte followed by escaped continuation bytes could still spell valid
    // UTF-8, which the writer would have kept: such a text is not one the writer makes.
    return escape_field(raw) == escaped;
}

std::string format_time(int64_t seconds) {
    // Keeps the field's fixed width: 0000-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
    const int64_t first = -62167219200, last = 253402300799;
    // Clamping also keeps the line at the 20 characters that record_length counts.
    seconds = seconds < first ? first : seconds > last ? last : seconds;
    int64_t days = floor_div(seconds, 86400);
    int64_t rest = seconds - days * 86400;
    int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y),
                  m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}

bool parse_time(const std::string& text, int64_t& seconds) {
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return false;
    int64_t y, mo, d, h, mi, s;
    if (!parse_digits(text, 0, 4, y) || !parse_digits(text, 5, 2, mo) ||
        !parse_digits(text, 8, 2, d) || !parse_digits(text, 11, 2, h) ||
        !parse_digits(text, 14, 2, mi) || !parse_digits(text, 17, 2, s))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
    seconds = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
              h * 3600 + mi * 60 + s;
    return format_time(seconds) == text;  // refuses 31 April and the like
}

std::string format_record(const catalog_record& r) {
    return escape_field(r.label) + '\t' + std::to_string(r.disc) + '\t' + escape_field(r.path) +
           '\t' + std::to_string(r.size) + '\t' + format_time(r.modified) + '\t' + r.sha256 + '\n';
}

// On false the record may already be partly overwritten, so callers should use it only after true.
bool parse_record(const std::string& line, catalog_record& r) {
    std::vector<std::string> f = split_tabs(line);
    if (f.size() != 6)
        return false;
    int64_t disc, size;
    // The disc is compared with the 32-bit limit before the cast below, which would otherwise turn
    // 4294967296 into disc 0.
    if (!unescape_field(f[0], r.label) || r.label.empty() || !parse_count(f[1], disc) ||
        disc > 0xffffffffLL || !unescape_field(f[2], r.path) || r.path.empty() ||
        !parse_count(f[3], size) || !parse_time(f[4], r.modified) || f[5].size() != 64)
        return false;
    for (char c : f[5]) {
        if (hex_value(c) < 0)
            return false;
    }
    r.disc = static_cast<uint32_t>(disc);
    r.size = size;
    r.sha256 = f[5];
    return true;
}

// Has to match format_record field by field. With a label of 5, a one-digit disc, a path of 14 and
// size 12345 it gives 115, line feed included.
size_t record_length(size_t escaped_label, size_t disc_digits, size_t escaped_path, int64_t size) {
    return escaped_label + 1 + disc_digits + 1 + escaped_path + 1 + std::to_string(size).size() +
           1 + 20 + 1 + 64 + 1;
}

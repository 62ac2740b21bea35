#include "model/conversions.h"

#include <cstdlib>
#include <string>

namespace {

// White space as the C locale knows it; the programs never change the locale.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* skip_space(const char* p) {
    while (is_space(*p)) ++p;
    return p;
}

// Reads [sign]digits; the magnitude saturates at `limit` so it cannot wrap.
struct scanned_integer {
    bool negative;
    uint64_t magnitude;
};

scanned_integer scan_integer(const char* text, uint64_t limit) {
    const char* p = skip_space(text);
    scanned_integer r{false, 0};
    if (*p == '+' || *p == '-')
        r.negative = *p++ == '-';
    for (; is_digit(*p); ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        r.magnitude = r.magnitude > (limit - digit) / 10 ? limit : r.magnitude * 10 + digit;
    }
    return r;
}

// Length of the longest [sign]digits[.digits][e[sign]digits] prefix at p that holds at least
// one digit before the exponent; 0 when there is none.
size_t decimal_prefix(const char* p) {
    size_t i = 0;
    if (p[i] == '+' || p[i] == '-')
        ++i;
    size_t digits = 0;
    for (; is_digit(p[i]); ++i) ++digits;
    if (p[i] == '.') {
        for (++i; is_digit(p[i]); ++i) ++digits;
    }
    if (digits == 0)
        return 0;
    if (p[i] == 'e' || p[i] == 'E') {
        size_t j = i + 1;
        if (p[j] == '+' || p[j] == '-')
            ++j;
        if (is_digit(p[j])) {
            while (is_digit(p[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

int64_t to_int64(const char* text) {
    // The negative limit is one more than the positive one; both fit the magnitude.
    scanned_integer v = scan_integer(text, uint64_t{INT64_MAX} + 1);
    if (v.negative) {
        if (v.magnitude > uint64_t{INT64_MAX})
            return INT64_MIN;
        return -static_cast<int64_t>(v.magnitude);
    }
    return v.magnitude > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(v.magnitude);
}

int32_t to_int32(const char* text) {
    int64_t v = to_int64(text);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Only the plain decimal prefix reaches strtod, so the hexadecimal, "inf" and "nan" forms that
// some libraries accept convert to 0 here as they do in the others. Too large a value gives
// an infinity, too small a zero, as strtod answers.
double to_double(const char* text) {
    const char* p = skip_space(text);
    size_t n = decimal_prefix(p);
    if (n == 0)
        return 0.0;
    std::string number(p, n);
    return std::strtod(number.c_str(), nullptr);
}

int32_t wrap_to_int32(uint32_t bits) {
    if (bits <= uint32_t{INT32_MAX})
        return static_cast<int32_t>(bits);
    return -static_cast<int32_t>(~bits) - 1;
}

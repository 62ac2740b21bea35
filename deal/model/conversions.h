// The decimal conversions of deal's option values: leading white space, an optional sign, then
// as much of a number as the text holds. They never fail: text without a number gives 0.
// Values beyond the range of the result saturate at its least or greatest value, so no input
// reaches undefined behaviour.
#pragma once

#include <cstdint>

int64_t to_int64(const char* text);  // the 64-bit conversion (used for -s)
int32_t to_int32(const char* text);  // the 32-bit conversion (-l, -e, -t, -tc)
double to_double(const char* text);  // decimal point and exponent too (-tr)

// The signed 32-bit value of the bits of `bits`: two's-complement wrap without relying on
// implementation-defined conversions.
int32_t wrap_to_int32(uint32_t bits);

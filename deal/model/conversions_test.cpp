#include "model/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct integer_case {
    const char* text;
    int64_t as_int64;
    int32_t as_int32;
};

// Both integer conversions read the same prefix; they differ only where the 32-bit range ends.
const integer_case integer_cases[] = {
    {"", 0, 0},
    {"abc", 0, 0},
    {"-", 0, 0},
    {"+", 0, 0},
    {"700", 700, 700},
    {"  \t\n\v\f\r42", 42, 42},
    {"+15", 15, 15},
    {"-1", -1, -1},
    {"0012", 12, 12},
    {"12abc", 12, 12},
    {"1 2", 1, 1},
    {"3.9", 3, 3},
    {"- 5", 0, 0},
    {"--5", 0, 0},
    {"0x10", 0, 0},
    {"4706054144", 4706054144, INT32_MAX},
    {"-4706054144", -4706054144, INT32_MIN},
    {"2147483647", 2147483647, INT32_MAX},
    {"2147483648", 2147483648, INT32_MAX},
    {"-2147483648", -2147483648LL, INT32_MIN},
    {"9223372036854775807", INT64_MAX, INT32_MAX},
    {"9223372036854775808", INT64_MAX, INT32_MAX},
    {"-9223372036854775808", INT64_MIN, INT32_MIN},
    {"-9223372036854775809", INT64_MIN, INT32_MIN},
    {"99999999999999999999999999", INT64_MAX, INT32_MAX},
};

TEST(Conversions, IntegersReadSignAndDigitsAndSaturate) {
    for (const integer_case& c : integer_cases) {
        EXPECT_EQ(to_int64(c.text), c.as_int64) << '"' << c.text << '"';
        EXPECT_EQ(to_int32(c.text), c.as_int32) << '"' << c.text << '"';
    }
}

struct double_case {
    const char* text;
    double value;
};

const double_case double_cases[] = {
    {"", 0.0},      {"abc", 0.0},  {".", 0.0},   {"-", 0.0},    {"e5", 0.0},
    {"0.5", 0.5},   {" 0.1", 0.1}, {"+2", 2.0},  {"-.5", -0.5}, {"5.", 5.0},
    {"1e2", 100.0}, {"1E-1", 0.1}, {"1e", 1.0},  {"1e+", 1.0},  {"2.5e+1x", 25.0},
    {"1.5.2", 1.5}, {"0x10", 0.0}, {"inf", 0.0}, {"nan", 0.0},  {"3,5", 3.0},
};

TEST(Conversions, DoubleReadsDecimalPointAndExponent) {
    for (const double_case& c : double_cases) {
        EXPECT_DOUBLE_EQ(to_double(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Conversions, DoubleOutOfRangeGivesInfinityOrZero) {
    EXPECT_TRUE(std::isinf(to_double("1e999")));
    EXPECT_GT(to_double("1e999"), 0.0);
    EXPECT_TRUE(std::isinf(to_double("-1e999")));
    EXPECT_LT(to_double("-1e999"), 0.0);
    EXPECT_EQ(to_double("1e-999"), 0.0);
}

TEST(Conversions, WrapToInt32TakesTheBitsAsTwosComplement) {
    EXPECT_EQ(wrap_to_int32(0u), 0);
    EXPECT_EQ(wrap_to_int32(2147483647u), INT32_MAX);
    EXPECT_EQ(wrap_to_int32(2147483648u), INT32_MIN);
    EXPECT_EQ(wrap_to_int32(0xFFFFFFFFu), -1);
    EXPECT_EQ(wrap_to_int32(0xFFFFFC18u), -1000);
}

}  // namespace

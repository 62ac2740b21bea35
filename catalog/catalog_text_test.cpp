#include "catalog_text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Names that no plain tab-separated line could carry: each survives a record's round trip,
// and its escaped form holds no tab, line end or byte outside UTF-8.
TEST(catalog_text, nasty_names_round_trip) {
    const struct {
        std::string raw;
        std::string escaped;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"tab\there", "tab\\x09here"},
        {"line\nfeed", "line\\x0afeed"},
        {"carriage\rreturn", "carriage\\x0dreturn"},
        {"back\\slash", "back\\\\slash"},
        {"\\x41", "\\\\x41"},  // an escape's look-alike in a name
        {"日本の歌.mp3", "日本の歌.mp3"},
        {"\x93\xfa\x96\x7b.wav", "\\x93\\xfa\\x96{.wav"},  // Shift-JIS bytes
        {"\xc0\xaf", "\\xc0\\xaf"},                        // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},               // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},      // above U+10FFFF
        {"cut \xe3\x81", "cut \\xe3\\x81"},                // a sequence cut short
        {"\x7f\x01", "\\x7f\\x01"},
        {"dir/sub/😀", "dir/sub/😀"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_field(c.raw), c.escaped);
        std::string back;
        ASSERT_TRUE(unescape_field(c.escaped, back)) << c.escaped;
        EXPECT_EQ(back, c.raw);
        catalog_record r{"SET_1", 3, c.raw, 12345, 1700000000, std::string(64, 'a')};
        std::string line = format_record(r);
        ASSERT_EQ(line.back(), '\n');
        line.pop_back();
        EXPECT_EQ(line.find('\n'), std::string::npos);
        catalog_record read;
        ASSERT_TRUE(parse_record(line, read)) << line;
        EXPECT_EQ(read.path, c.raw);
        EXPECT_EQ(read.label, "SET_1");
        EXPECT_EQ(read.disc, 3u);
        EXPECT_EQ(read.size, 12345);
        EXPECT_EQ(read.modified, 1700000000);
        EXPECT_EQ(record_length(5, 1, c.escaped.size(), 12345), line.size() + 1);
    }
}

// Texts the writer never makes are refused, so one file has one reading.
TEST(catalog_text, refuses_what_the_writer_never_writes) {
    const char* bad[] = {
        "a\\",  "a\\x4", "a\\xZZ", "a\\x4A",         "a\\x41",
        "a\\n", "a\tb",  "\x93",   "\\xe3\\x81\\x82"};  // the last spells valid UTF-8
    for (const char* text : bad) {
        std::string raw;
        EXPECT_FALSE(unescape_field(text, raw)) << text;
    }
}

TEST(catalog_text, times) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {1700000000, "2023-11-14T22:13:20Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_time(c.seconds), c.text);
        int64_t back = 0;
        ASSERT_TRUE(parse_time(c.text, back));
        EXPECT_EQ(back, c.seconds);
    }
    EXPECT_EQ(format_time(INT64_MAX), "9999-12-31T23:59:59Z");
    EXPECT_EQ(format_time(INT64_MIN), "0000-01-01T00:00:00Z");
    int64_t s;
    for (const char* bad : {"2023-04-31T00:00:00Z", "2023-11-14 22:13:20Z", "2023-11-14T24:00:00Z",
                            "2023-11-14T22:13:20", "+023-11-14T22:13:20Z"})
        EXPECT_FALSE(parse_time(bad, s)) << bad;
}

TEST(catalog_text, malformed_records) {
    const std::string hash(64, '0');
    const std::string good = "SET\t0\ta.txt\t1\t1970-01-01T00:00:00Z\t" + hash;
    catalog_record r;
    EXPECT_TRUE(parse_record(good, r));
    const std::string bad[] = {
        "SET\t0\ta.txt\t1\t1970-01-01T00:00:00Z",            // five fields
        good + "\textra",                                    // seven
        "SET\t01\ta.txt\t1\t1970-01-01T00:00:00Z\t" + hash,  // leading zero
        "SET\t0\t\t1\t1970-01-01T00:00:00Z\t" + hash,        // no path
        "\t0\ta.txt\t1\t1970-01-01T00:00:00Z\t" + hash,      // no label
        "SET\t0\ta.txt\t-1\t1970-01-01T00:00:00Z\t" + hash,  // negative size
        "SET\t0\ta.txt\t1\t1970-01-01T00:00:00Z\t" + std::string(64, 'G'),
        "SET\t0\ta.txt\t1\t1970-01-01T00:00:00Z\t" + hash + "0",
        "SET\t4294967296\ta.txt\t1\t1970-01-01T00:00:00Z\t" + hash,
    };
    for (const std::string& line : bad) EXPECT_FALSE(parse_record(line, r)) << line;
}

}  // namespace

namespace {

// Seeded random byte strings, bytes of every kind: each escapes into one line of UTF-8 without
// tabs and comes back unchanged.
TEST(catalog_text, random_bytes_round_trip) {
    std::mt19937 random(20261221);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string raw(random() % 40, '\0');
        for (char& c : raw) c = static_cast<char>(random() % 256);
        std::string escaped = escape_field(raw), back;
        EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos);
        ASSERT_TRUE(unescape_field(escaped, back)) << escaped;
        EXPECT_EQ(back, raw);
    }
}

}  // namespace

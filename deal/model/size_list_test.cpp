/*
 * Tests the reading of size lists and the check of group sizes that follows it. The reading tests
 * write exact bytes to a temporary file, call read_size_list and compare either the groups or the
 * error, its place and the list line shown on standard output. The check_group_sizes tests skip
 * the file and build groups directly, which lets them use totals that no accepted list could give,
 * such as negative ones. Captures of standard output and the forced allocation failure are
 * process-wide, so a test has to undo them on the success path and the error path alike.
 */
#include "model/size_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "error_places.h"
#include "ko_alloc.h"
#include "texts.h"

namespace {

namespace fs = std::filesystem;

// A group in standard types, used both as the expected result of a reading and as the recipe from
// which groups_of builds one. The total is signed because the capacity tests use negative values.
struct expected_group {
    std::vector<std::string> names;
    int64_t total;
};

// A size list file in a folder of its own, removed afterwards.
class size_list_file {
  public:
    size_list_file() {
        // The object's address keeps apart two of these alive at once, and the test's name keeps
        // apart tests that run in separate processes.
        folder = fs::temp_directory_path() /
                 ("size_list_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    ~size_list_file() {
        // The error code form is needed in a destructor: an exception leaving it would end the
        // whole test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string write(const std::string& bytes) const {
        std::string path = (folder / "sizelist.txt").string();
        // Binary mode keeps the line ends as given, and the explicit length lets zero bytes
        // through. The stream is a temporary, so the file is closed and complete before the path
        // is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
        return path;
    }
    // Gives a path in the folder without creating anything there.
    std::string path_of(const char* name) const { return (folder / name).string(); }

  private:
    fs::path folder;
};

// Copies the groups into standard types for comparison. Nothing is caught here, so a list that is
// refused fails the calling test with the exception.
std::vector<expected_group> read_groups(const std::string& bytes) {
    size_list_file file;
    ko_array<file_group> groups;
    read_size_list(file.write(bytes).c_str(), groups);
    std::vector<expected_group> result;
    for (uint32_t g = 0; g < groups.count(); ++g) {
        expected_group e{{}, groups[g].total_size};
        for (uint32_t i = 0; i < groups[g].names.count(); ++i) {
            e.names.push_back(groups[g].names[i].text());
        }
        result.push_back(e);
    }
    return result;
}

// `groups` is what the reader should form from `bytes`; an empty vector means the list is accepted
// but holds no named line.
struct grouping_case {
    const char* name;
    std::string bytes;
    std::vector<expected_group> groups;
};

void PrintTo(const grouping_case& c, std::ostream* os) {
    *os << c.name;
}

class grouping_test : public ::testing::TestWithParam<grouping_case> {};

TEST_P(grouping_test, forms_the_groups_of_the_file) {
    const grouping_case& c = GetParam();
    std::vector<expected_group> got = read_groups(c.bytes);
    // Stops the test on a mismatch, because the loop indexes both vectors by the same number.
    ASSERT_EQ(got.size(), c.groups.size());
    for (size_t g = 0; g < got.size(); ++g) {
        EXPECT_EQ(got[g].names, c.groups[g].names) << "group " << g;
        EXPECT_EQ(got[g].total, c.groups[g].total) << "group " << g;
    }
}

// One list that several cases spell with different line ends. The 100 and 200 before the empty
// line add up to 300. The second name keeps its inner space, since the field ended at the tab
// before it.
const std::vector<expected_group> example = {{{"a.txt", "b.txt"}, 300}, {{"c d.txt"}, 300}};
// The result whenever some form of boundary stands between the two lines. A boundary that went
// unnoticed would give a single group with total 3 instead.
const std::vector<expected_group> a_then_b = {{{"a"}, 1}, {{"b"}, 2}};

// In "1\ta\r\r\n2\tb" the first CR ends the line of a, and the CR LF after it ends an empty line,
// which is a boundary. A size followed by a blank but no name is a boundary as well, so its 500 is
// added nowhere and even "abc " passes. Boundaries in a row, or at either end, leave no empty
// group behind. In the overflow case two greatest values stay at INT64_MAX, and the 1 added
// afterwards does not move the total.
INSTANTIATE_TEST_SUITE_P(
    cases, grouping_test,
    ::testing::Values(
        grouping_case{"example_crlf", "100\ta.txt\r\n200\tb.txt\r\n\r\n300\tc d.txt\r\n", example},
        grouping_case{"example_lf", "100\ta.txt\n200\tb.txt\n\n300\tc d.txt\n", example},
        grouping_case{"example_cr", "100\ta.txt\r200\tb.txt\r\r300\tc d.txt\r", example},
        grouping_case{"mixed_line_ends", "100\ta.txt\n200\tb.txt\r\r\n300\tc d.txt", example},
        grouping_case{"cr_before_crlf_is_two_line_ends", "1\ta\r\r\n2\tb\r\n", a_then_b},
        grouping_case{"leading_blanks_and_trailing_blanks_kept",
                      "  100\t my file.txt  \r\n",
                      {{{"my file.txt  "}, 100}}},
        grouping_case{"only_the_first_blank_run_separates", "100 200 x\r\n", {{{"200 x"}, 100}}},
        grouping_case{"inner_tabs_kept", "5 a\t\tb\t\n", {{{"a\t\tb\t"}, 5}}},
        grouping_case{"size_and_space_lf", "1\ta\n500 \n2\tb\n", a_then_b},
        grouping_case{"size_and_tab_cr", "1\ta\r500\t\r2\tb\r", a_then_b},
        grouping_case{"size_and_blank_run", "1\ta\r\n500 \t \r\n2\tb\r\n", a_then_b},
        grouping_case{"blank_only_line", "1\ta\r\n \t \r\n2\tb\r\n", a_then_b},
        grouping_case{"empty_lines_at_ends_and_in_a_row",
                      "\r\n\r\n1\ta\r\n\r\n\r\n\r\n2\tb\r\n\r\n\r\n", a_then_b},
        grouping_case{"blanks_before_the_next_size_field", "1\ta\r\n  \t2\tb", {{{"a", "b"}, 3}}},
        grouping_case{"no_boundary_one_group", "1\ta\n2\tb\n3\tc\n", {{{"a", "b", "c"}, 6}}},
        grouping_case{"last_line_without_line_end", "1\ta\r\n\r\n7\tz", {{{"a"}, 1}, {{"z"}, 7}}},
        grouping_case{"last_line_size_and_tab_no_line_end", "1\ta\r\n500\t", {{{"a"}, 1}}},
        grouping_case{"sizes_beyond_32_bits",
                      "4706054144\tx\r\n4294967296\ty\r\n",
                      {{{"x", "y"}, 9001021440}}},
        grouping_case{"total_beyond_64_bits_held_at_the_greatest",
                      "9223372036854775807\ta\r\n9223372036854775807\tb\r\n1\tc\r\n",
                      {{{"a", "b", "c"}, INT64_MAX}}},
        grouping_case{"leading_zeros", "007\tx\r\n", {{{"x"}, 7}}},
        grouping_case{"boundary_size_field_ignored", "1\ta\r\nabc \r\n2\tb\r\n", a_then_b},
        grouping_case{"percent_and_shift_jis_names_unchanged",
                      "1\t100%\r\n\r\n2\t\x83\x5c\x83t\x83g.txt\r\n",
                      {{{"100%"}, 1}, {{"\x83\x5c\x83t\x83g.txt"}, 2}}},
        grouping_case{"empty_file", "", {}}, grouping_case{"empty_lines_only", "\r\n\n\r\r\n", {}},
        grouping_case{"blanks_only", "  \t ", {}}),
    [](const ::testing::TestParamInfo<grouping_case>& info) { return info.param.name; });

// `line` is the place constant stored in the error. The line of the list is not part of the error
// and is checked separately, from the output.
void expect_error(const ko_error& e, const texts::fixed_text& text, uint32_t line) {
    EXPECT_STREQ(e.message_text(), text.sjis);
    EXPECT_STREQ(e.source_file, "deal");
    EXPECT_EQ(e.source_line, line);
}

// Lists no sizer writes are refused at the line that shows it, before any group is formed: a
// packing of them would be reported as success with entries on no disc or discs overfilled.
TEST(read_size_list_errors, damaged_lists_are_refused_at_their_line) {
    struct row {
        const char* what;
        // Lists with a zero byte pass their length, 8, to the constructor; from a plain literal
        // the text would end at that byte.
        std::string bytes;
        // Where two faults meet, this fixes which one is told: twenty nines followed by "kb" are
        // not decimal rather than out of range, because all bytes are checked before the value is
        // computed.
        const texts::fixed_text& text;
        uint32_t place;
        uint32_t line;
    } rows[] = {
        {"negative size", "1\ta\r\n-300000\tb\r\n", texts::size_negative,
         place::deal::size_list_negative, 2},
        {"letters", "abc\tx\r\n", texts::size_not_decimal, place::deal::size_list_not_decimal, 1},
        {"hexadecimal", "1\ta\n\n0x10\tx\n", texts::size_not_decimal,
         place::deal::size_list_not_decimal, 3},
        {"exponent", "1e5\tx\r", texts::size_not_decimal, place::deal::size_list_not_decimal, 1},
        {"digits then letters", "9x\tx", texts::size_not_decimal,
         place::deal::size_list_not_decimal, 1},
        {"plus sign", "+5\tx\r\n", texts::size_not_decimal, place::deal::size_list_not_decimal, 1},
        {"minus alone", "-\tx\r\n", texts::size_not_decimal, place::deal::size_list_not_decimal, 1},
        {"beyond 63 bits", "9223372036854775808\tx\r\n", texts::size_out_of_range,
         place::deal::size_list_out_of_range, 1},
        {"letters after more digits than 63 bits hold", "99999999999999999999kb\tx\r\n",
         texts::size_not_decimal, place::deal::size_list_not_decimal, 1},
        {"size field alone", "1\ta\r\n500\r\n2\tb\r\n", texts::size_no_separator,
         place::deal::size_list_no_separator, 2},
        {"size and name run together", "1\ta\r\n600000file.bin\r\n", texts::size_no_separator,
         place::deal::size_list_no_separator, 2},
        {"last line a size alone", "1\ta\r\n\r\n500", texts::size_no_separator,
         place::deal::size_list_no_separator, 3},
        {"a file list given as the size list", "photo.jpg\r\n\r\n", texts::size_no_separator,
         place::deal::size_list_no_separator, 1},
        {"zero byte in a name", std::string("5\tab\0cd\n", 8), texts::size_nul_byte,
         place::deal::size_list_nul_byte, 1},
        {"zero byte after a CR LF", std::string("5\ta\r\n\r\n\0", 8), texts::size_nul_byte,
         place::deal::size_list_nul_byte, 3},
    };
    for (const row& r : rows) {
        size_list_file file;
        ko_array<file_group> groups;
        ::testing::internal::CaptureStdout();
        try {
            read_size_list(file.write(r.bytes).c_str(), groups);
            // Does not leave the function as FAIL would, so the capture is still ended below and
            // the remaining rows still run.
            ADD_FAILURE() << r.what << ": accepted";
        } catch (const ko_error& e) {
            expect_error(e, r.text, r.place);
        }
        // The console may show either form of the text; the line's number is in both.
        std::string shown = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(shown.find(std::to_string(r.line)), std::string::npos) << r.what << ": " << shown;
    }
}

// Random bytes are no size list, whatever they hold.
TEST(read_size_list_errors, random_bytes_are_refused) {
    // A fixed start value makes the same twenty lists on each run, so a failure can be repeated.
    // The state carries over from round to round, which gives each round different bytes.
    uint64_t state = 12345;
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        for (char& c : bytes) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top byte is used because the low bits of such a generator, taken modulo 2^64,
            // repeat after short periods.
            c = static_cast<char>(state >> 56);
        }
        size_list_file file;
        ko_array<file_group> groups;
        ::testing::internal::CaptureStdout();
        // Any ko_error will do: which fault comes first depends on the bytes.
        EXPECT_THROW(read_size_list(file.write(bytes).c_str(), groups), ko_error) << round;
        ::testing::internal::GetCapturedStdout();
    }
}

TEST(read_size_list_errors, missing_file_cannot_be_opened) {
    size_list_file file;
    ko_array<file_group> groups;
    try {
        // The folder exists and the file does not, so the failure comes from opening the file
        // itself.
        read_size_list(file.path_of("nothing.txt").c_str(), groups);
        FAIL() << "no error";
    } catch (const ko_error& e) {
        expect_error(e, texts::size_list_open, place::deal::size_list_open);
    }
}

TEST(read_size_list_errors, no_storage_for_the_buffer) {
    size_list_file file;
    std::string path = file.write("1\ta\r\n");
    ko_array<file_group> groups;
    // Set after the list has been written and just before the call, so that the failure falls
    // inside the reading.
    ko_alloc_testing::fail_after(0);  // the buffer is the first allocation of the read
    try {
        read_size_list(path.c_str(), groups);
        ko_alloc_testing::reset();
        FAIL() << "no error";
    } catch (const ko_error& e) {
        // Reset comes first on both paths, so that the forced failure cannot reach the checks or a
        // later test.
        ko_alloc_testing::reset();
        expect_error(e, texts::not_enough_memory, place::deal::size_list_memory);
    }
}

// A sparse file of 2 GiB: the 32-bit streams cannot tell its size, and it must not pass as an
// empty list.
TEST(read_size_list_errors, list_too_large_for_the_streams) {
    size_list_file file;
    std::string path = file.write("1\ta\r\n");
    std::error_code failed;
    // 2^31 is one more than a signed 32-bit size can hold. The stream then tells a size of 0, and
    // the reader notices the file by the byte it can still read beyond that. The list at the start
    // is kept, so this byte is there.
    fs::resize_file(path, uint64_t(1) << 31, failed);
    // A file system may not allow a file of this size, which says nothing about the reader.
    if (failed)
        GTEST_SKIP() << "cannot make a 2 GiB file here";
    ko_array<file_group> groups;
    try {
        read_size_list(path.c_str(), groups);
        FAIL() << "no error";
    } catch (const ko_error& e) {
        expect_error(e, texts::size_list_too_large, place::deal::size_list_too_large);
    }
}

TEST(read_size_list_errors, replaces_what_the_list_held) {
    size_list_file file;
    ko_array<file_group> groups;
    // Three groups that are already there must be gone after the reading; if they stayed, the
    // count would not be 1.
    groups.resize(3);
    read_size_list(file.write("1\ta\r\n").c_str(), groups);
    ASSERT_EQ(groups.count(), 1u);
    EXPECT_STREQ(groups[0].names[0].text(), "a");
}

// Takes the totals as given instead of deriving them from the names, so a test can set values at
// the ends of the 64-bit range.
ko_array<file_group> groups_of(const std::vector<expected_group>& list) {
    ko_array<file_group> groups;
    for (const expected_group& e : list) {
        file_group g;
        for (const std::string& name : e.names) g.names.append(ko_string(name.c_str()));
        g.total_size = e.total;
        groups.append(g);
    }
    return groups;
}

TEST(check_group_sizes, group_equal_to_the_capacity_fits) {
    // 100 is allowed because only a total above the capacity is refused. The -5 also passes the
    // range check: the magnitudes add up to 105, and so do the capacity and the negative part.
    ko_array<file_group> groups = groups_of({{{"a", "b"}, 100}, {{"c"}, 0}, {{"d"}, -5}});
    ::testing::internal::CaptureStdout();
    EXPECT_NO_THROW(check_group_sizes(groups, 100));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(check_group_sizes, prints_the_first_oversized_group_then_raises) {
    ko_array<file_group> groups =
        groups_of({{{"x"}, 10}, {{"a 60", "b%s 41"}, 101}, {{"later"}, 500}});
    ::testing::internal::CaptureStdout();
    try {
        check_group_sizes(groups, 100);
        ::testing::internal::GetCapturedStdout();
        FAIL() << "no error";
    } catch (const ko_error& e) {
        // Reading the output here also shows that the names were printed before the error was
        // raised.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a 60\nb%s 41\n");
        expect_error(e, texts::too_large, place::deal::group_too_large);
    }
}

// Lists whose every group fits, refused only where a sum of the search could leave 64 bits.
TEST(check_group_sizes, refuses_only_sums_beyond_64_bits) {
    const int64_t max = INT64_MAX, half = int64_t(1) << 62;  // 2^62: two of them pass the range
    struct row {
        const char* what;
        // One group per value. 2^62 and 2^62 - 1 add up to exactly 2^63 - 1 and pass; one byte
        // more is refused. INT64_MAX alone is refused although the sum fits, because a total at
        // the end of the range may have been held there. With -1 the free space can reach capacity
        // + 1, so the greatest capacity is refused and one less passes. For a capacity of -1 the
        // capacity sum is not tested, and the magnitudes 5 and 6 are small.
        std::vector<int64_t> totals;
        int64_t capacity;
        bool refused;
    } rows[] = {
        {"ordinary list, largest capacity", {4700000000, 4700000000, 100}, max, false},
        {"totals adding up to the largest value", {max - 10, 10}, max, false},
        {"totals adding up past it", {max - 10, 11}, max, true},
        {"one byte past it on two discs", {half, half}, half, true},
        {"the largest value on two discs", {half, half - 1}, half, false},
        {"a total held at the largest value", {max}, max, true},
        {"a negative total: free space past the range", {-1, 5}, max, true},
        {"a negative total with room for it", {-1, 5}, max - 1, false},
        {"negative totals past the range", {-half, -half}, 100, true},
        {"negative capacity, negative totals", {-5, -6}, -1, false},
        {"magnitudes of both signs past the range", {-half, half}, half, true},
    };
    for (const row& r : rows) {
        std::vector<expected_group> list;
        // The names can all be the same, as the check does not compare them.
        for (int64_t t : r.totals) list.push_back({{"g"}, t});
        ko_array<file_group> groups = groups_of(list);
        ::testing::internal::CaptureStdout();
        // Recorded as a flag so that both outcomes pass through the same checks after the capture
        // has ended.
        bool refused = false;
        try {
            check_group_sizes(groups, r.capacity);
        } catch (const ko_error& e) {
            refused = true;
            expect_error(e, texts::too_large, place::deal::group_too_large);
        }
        // Holds for refused rows too: no single group exceeds the capacity, so there is none to
        // name.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << r.what;
        EXPECT_EQ(refused, r.refused) << r.what;
    }
}

TEST(check_group_sizes, negative_capacity_rejects_an_empty_file) {
    // A total of 0 is above a capacity of -1, so even a file without bytes does not fit and its
    // name is printed.
    ko_array<file_group> groups = groups_of({{{"zero"}, 0}});
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(check_group_sizes(groups, -1), ko_error);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "zero\n");
}

}  // namespace

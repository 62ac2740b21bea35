/*
 * Checks the disc line, the assignment file and the report file against exact expected text, and
 * the errors raised when a file cannot be opened or written. Packings are built by hand, with
 * group numbers and a stated total for each disc, so no search runs. The file tests write into a
 * temporary folder that SetUp makes for the running test, then read the bytes back with
 * contents(). Standard output is shared state: a capture has to be ended before the next one
 * starts, on error paths as well.
 */
#include "model/result_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "error_places.h"
#include "platform.h"
#include "texts.h"

namespace {

namespace fs = std::filesystem;

// One call of format_disc_line and its exact text. Free space is not an input: it follows as
// capacity less total, so 50 of 100 gives 50B.
struct disc_line_case {
    const char* name;
    uint32_t number;
    int64_t total;
    int64_t capacity;
    const char* line;
};

// GoogleTest finds this by argument lookup and shows the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const disc_line_case& c, std::ostream* os) {
    *os << c.name;
}

class disc_line_test : public ::testing::TestWithParam<disc_line_case> {};

TEST_P(disc_line_test, formats_fill_and_free_space) {
    const disc_line_case& c = GetParam();
    char line[256];
    // The string is built from the returned length, not up to the zero byte, so a wrong return
    // value fails the comparison too.
    size_t n = format_disc_line(line, sizeof line, c.number, c.total, c.capacity);
    EXPECT_EQ(std::string(line, n), c.line);
}

// Beyond 32 bits, and not a whole number of megabytes: 4488 x 1048576 leaves 45056 bytes, which is
// why a full disc shows 4488.043MB.
const int64_t dvd = 4706054144;

// The free space changes unit just past a boundary: 1024 stays in bytes and 1025 becomes 1025 /
// 1024 = 1.00098KB; 1048576 is still 1024KB and one byte more is 1.00MB. With 512 bytes free the
// percentage already rounds to 100.00, so only the last field shows that the disc is not full.
INSTANTIATE_TEST_SUITE_P(
    cases, disc_line_test,
    ::testing::Values(disc_line_case{"full", 0, 100, 100, "Disc0 100.00% 0.000MB 0B"},
                      disc_line_case{"half", 1, 50, 100, "Disc1 50.00% 0.000MB 50B"},
                      disc_line_case{"free_0", 3, dvd, dvd, "Disc3 100.00% 4488.043MB 0B"},
                      disc_line_case{"free_512_rounds_to_full", 3, dvd - 512, dvd,
                                     "Disc3 100.00% 4488.042MB 512B"},
                      disc_line_case{"free_1024_in_bytes", 3, dvd - 1024, dvd,
                                     "Disc3 100.00% 4488.042MB 1024B"},
                      disc_line_case{"free_1025_in_kilobytes", 3, dvd - 1025, dvd,
                                     "Disc3 100.00% 4488.042MB 1.00098KB"},
                      disc_line_case{"free_1048576_in_kilobytes", 3, dvd - 1048576, dvd,
                                     "Disc3 99.98% 4487.043MB 1024KB"},
                      disc_line_case{"free_1048577_in_megabytes", 3, dvd - 1048577, dvd,
                                     "Disc3 99.98% 4487.043MB 1.00MB"},
                      disc_line_case{"empty_disc", 12, 0, dvd, "Disc12 0.00% 0.000MB 4488.04MB"},
                      disc_line_case{"beyond_32_bits", 0, int64_t(5) << 32, int64_t(10) << 32,
                                     "Disc0 50.00% 20480.000MB 20480.00MB"}),
    [](const ::testing::TestParamInfo<disc_line_case>& info) { return info.param.name; });

// A folder of its own for the result files, removed afterwards.
class result_files_test : public ::testing::Test {
  protected:
    // Clears what an interrupted run may have left, so that old files cannot satisfy a test. The
    // name of a parameterized test contains a slash, so the path can be two levels deep and needs
    // create_directories.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 (std::string("result_files_test_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string at(const char* name) const { return (folder / name).string(); }
    // Binary mode keeps CR LF as written, which the comparisons rely on. A file that cannot be
    // opened reads as an empty string.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
};

// Sets names only, one inner list per group; the group totals play no part in the expected texts.
ko_array<file_group> groups_of(const std::vector<std::vector<std::string>>& names) {
    ko_array<file_group> groups;
    for (const auto& list : names) {
        file_group g;
        for (const std::string& name : list) g.names.append(ko_string(name.c_str()));
        groups.append(g);
    }
    return groups;
}

// Each inner list holds positions in the group array, in the order they go on the disc. `totals`
// needs an entry for each disc; it is not checked against the groups.
ko_array<disc> discs_of(const std::vector<std::vector<uint32_t>>& indices,
                        const std::vector<int64_t>& totals) {
    ko_array<disc> discs;
    for (size_t d = 0; d < indices.size(); ++d) {
        disc one;
        for (uint32_t g : indices[d]) one.groups.append(g);
        one.total_size = totals[d];
        discs.append(one);
    }
    return discs;
}

// `format` must take exactly one unsigned number. A result of 64 characters or more would be cut.
std::string count_line(uint32_t n, const char* format) {
    char line[64];
    std::snprintf(line, sizeof line, format, n);
    return line;
}

TEST_F(result_files_test, assignment_lists_names_disc_by_disc) {
    ko_array<file_group> groups = groups_of({{"a.txt", "b.txt"}, {"c.txt"}, {"d.txt"}});
    // Disc 0 takes group 2 before group 0, so d.txt comes ahead of a.txt and b.txt: the order is
    // that of the disc, not of the group numbers. An empty line closes each disc, the last one
    // included.
    ko_array<disc> discs = discs_of({{2, 0}, {1}}, {0, 0});
    write_assignment_file(at("c1.txt").c_str(), discs, groups);
    EXPECT_EQ(contents(at("c1.txt")), "d.txt\r\na.txt\r\nb.txt\r\n\r\nc.txt\r\n\r\n");
}

TEST_F(result_files_test, assignment_keeps_percent_and_long_names_whole) {
    // Long enough to show a cut by a fixed line buffer, while the percent signs in the other name
    // would show a name used as a format.
    std::string long_name(3000, 'n');
    ko_array<file_group> groups = groups_of({{"100%d %s.txt", long_name}});
    ko_array<disc> discs = discs_of({{0}}, {0});
    write_assignment_file(at("c1.txt").c_str(), discs, groups);
    EXPECT_EQ(contents(at("c1.txt")), "100%d %s.txt\r\n" + long_name + "\r\n\r\n");
}

TEST_F(result_files_test, report_file_and_console_echo) {
    ko_array<disc> discs = discs_of({{0}, {1}}, {100, 50});
    ::testing::internal::CaptureStdout();
    write_report_file(at("c2.txt").c_str(), discs, 100);
    std::string shown = ::testing::internal::GetCapturedStdout();
    // The file takes the Shift-JIS text with CR LF; the echo below takes the form that suits the
    // console, with a bare LF.
    EXPECT_EQ(contents(at("c2.txt")), count_line(2, texts::disc_count_line.sjis) +
                                          "\r\nDisc0 100.00% 0.000MB 0B\r\n"
                                          "Disc1 50.00% 0.000MB 50B\r\n");
    const char* console = texts::for_console(texts::disc_count_line, platform::console_is_utf8());
    EXPECT_EQ(shown, count_line(2, console) +
                         "\nDisc0 100.00% 0.000MB 0B\n"
                         "Disc1 50.00% 0.000MB 50B\n");
}

// The optimizing mode's two lines close the report, in the file and on the console alike.
TEST_F(result_files_test, report_ends_with_the_bound_and_the_verdict) {
    ko_array<disc> discs = discs_of({{0}, {1}}, {100, 50});
    const bool utf8 = platform::console_is_utf8();
    // Both rounds have two discs. A bound of 2 meets that count and goes with the proven verdict;
    // a bound of 1 leaves a gap and goes with the other. The second round writes over the first
    // round's file.
    for (bool proven : {true, false}) {
        ::testing::internal::CaptureStdout();
        write_report_file(at("c2.txt").c_str(), discs, 100, bound_note{proven ? 2u : 1u, proven});
        std::string shown = ::testing::internal::GetCapturedStdout();
        const texts::fixed_text& verdict =
            proven ? texts::proven_optimal_line : texts::not_proven_line;
        const uint32_t bound = proven ? 2 : 1;
        EXPECT_EQ(contents(at("c2.txt")), count_line(2, texts::disc_count_line.sjis) +
                                              "\r\nDisc0 100.00% 0.000MB 0B\r\n"
                                              "Disc1 50.00% 0.000MB 50B\r\n" +
                                              count_line(bound, texts::lower_bound_line.sjis) +
                                              "\r\n" + verdict.sjis + "\r\n");
        EXPECT_EQ(shown, count_line(2, texts::for_console(texts::disc_count_line, utf8)) +
                             "\nDisc0 100.00% 0.000MB 0B\n"
                             "Disc1 50.00% 0.000MB 50B\n" +
                             count_line(bound, texts::for_console(texts::lower_bound_line, utf8)) +
                             "\n" + texts::for_console(verdict, utf8) + "\n");
    }
}

TEST_F(result_files_test, no_discs_and_existing_files_emptied) {
    // Old text in both files shows that writing replaces and does not append. Without discs the
    // assignment is empty, but the report still has its count line, with 0.
    std::ofstream(at("c1.txt"), std::ios::binary) << "old contents\r\n";
    std::ofstream(at("c2.txt"), std::ios::binary) << "old contents\r\n";
    ko_array<file_group> groups;
    ko_array<disc> discs;
    write_assignment_file(at("c1.txt").c_str(), discs, groups);
    ::testing::internal::CaptureStdout();
    write_report_file(at("c2.txt").c_str(), discs, 100);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(contents(at("c1.txt")), "");
    EXPECT_EQ(contents(at("c2.txt")), count_line(0, texts::disc_count_line.sjis) + "\r\n");
}

// `line` is a constant from error_places.h, compared with the place stored in the error, not a
// line of a result file.
void expect_error(const ko_error& e, const texts::fixed_text& text, uint32_t line) {
    EXPECT_STREQ(e.message_text(), text.sjis);
    EXPECT_STREQ(e.source_file, "deal");
    EXPECT_EQ(e.source_line, line);
}

struct failure_case {
    const char* name;
    bool report;  // c2 instead of c1
    // True writes to /dev/full, where opening succeeds and writing fails for lack of space; false
    // uses a folder that does not exist, so opening already fails.
    bool full_device;
    // Must not be null: the test dereferences it.
    const texts::fixed_text* text;
    uint32_t line;
};

void PrintTo(const failure_case& c, std::ostream* os) {
    *os << c.name;
}

// Joins the folder fixture with the parameter, so SetUp and TearDown run around each case.
class result_failure_test : public result_files_test,
                            public ::testing::WithParamInterface<failure_case> {};

TEST_P(result_failure_test, raises_the_error_of_the_file) {
    const failure_case& c = GetParam();
    if (c.full_device && !fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    std::string path = c.full_device ? "/dev/full" : at("missing/out.txt");
    ko_array<file_group> groups = groups_of({{"a.txt"}});
    ko_array<disc> discs = discs_of({{0}}, {1});
    ::testing::internal::CaptureStdout();
    // Both outcomes end the capture before reporting anything, since GoogleTest allows one capture
    // of standard output at a time.
    try {
        if (c.report) {
            write_report_file(path.c_str(), discs, 100);
        } else {
            write_assignment_file(path.c_str(), discs, groups);
        }
        ::testing::internal::GetCapturedStdout();
        FAIL() << "no error";
    } catch (const ko_error& e) {
        ::testing::internal::GetCapturedStdout();
        expect_error(e, *c.text, c.line);
    }
}

// Crosses the two files with the two failures; each combination has its own text and place, so a
// mix-up between opening and writing shows.
INSTANTIATE_TEST_SUITE_P(
    cases, result_failure_test,
    ::testing::Values(failure_case{"c1_missing_folder", false, false, &texts::assignment_open,
                                   place::deal::assignment_open},
                      failure_case{"c2_missing_folder", true, false, &texts::report_open,
                                   place::deal::report_open},
                      failure_case{"c1_full_device", false, true, &texts::assignment_write,
                                   place::deal::assignment_write},
                      failure_case{"c2_full_device", true, true, &texts::report_write,
                                   place::deal::report_write}),
    [](const ::testing::TestParamInfo<failure_case>& info) { return info.param.name; });

}  // namespace

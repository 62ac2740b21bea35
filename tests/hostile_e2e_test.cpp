// Hostile inputs for each program: whatever bytes stand in its input file, it ends with a clear
// error (status 1, its report on standard error) or with its documented result, never with a
// crash, a sanitizer report or a changed folder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

struct hostile_case {
    const char* title;
    const char* program;
    std::vector<std::string> args;
    std::string input_name;  // the one input file the case writes
    std::string input;
    int status;
    std::string stderr_has;  // a piece of the report, when status is 1
    std::string output_name;
    std::string output;  // its expected bytes; "-" when the file must not exist
};

std::ostream& operator<<(std::ostream& out, const hostile_case& c) {
    return out << c.title;
}

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xff);
    return bytes;
}

const std::string max64 = "9223372036854775807";
const std::string half64 = "4611686018427387903";
const std::string half64_up = "4611686018427387904";
const std::string long_name(100000, 'n');

const std::vector<std::string> deal_args = {"-s", "1000", "-t", "0"};
const std::vector<std::string> deal_max = {"-s", max64, "-t", "0"};

const hostile_case hostile_cases[] = {
    // deal: the size list.
    {"deal_zero_byte_refused", "deal", deal_args, "sizelist.txt",
     std::string("100\ta\0junk\r\n\r\n200\tb\r\n", 21), 1, "\"deal\"", "c1.txt", "-"},
    {"deal_size_beyond_63_bits_refused", "deal", deal_args, "sizelist.txt",
     "99999999999999999999\thuge\r\n", 1, "\"deal\"", "c1.txt", "-"},
    {"deal_group_total_beyond_64_bits_is_too_large", "deal", deal_args, "sizelist.txt",
     max64 + "\ta\r\n" + max64 + "\tb\r\n", 1, "\"deal\"", "c1.txt", "-"},
    {"deal_sums_beyond_64_bits_refused", "deal", deal_max, "sizelist.txt",
     max64 + "\ta\r\n\r\n" + max64 + "\tb\r\n", 1, "\"deal\"", "c1.txt", "-"},
    {"deal_half_largest_groups_automatic_ignore_size",
     "deal",
     {"-s", max64, "-t", "0", "-e", "auto"},
     "sizelist.txt",
     half64 + "\ta\r\n\r\n" + half64_up + "\tb\r\n\r\n" + half64_up + "\tc\r\n",
     1,
     "\"deal\"",
     "c1.txt",
     "-"},
    {"deal_negative_and_largest_groups", "deal", deal_max, "sizelist.txt",
     "-" + max64 + "\tn\r\n\r\n" + max64 + "\tp\r\n\r\n" + max64 + "\tq\r\n\r\n" + half64 +
         "\tr\r\n",
     1, "\"deal\"", "c1.txt", "-"},
    {"deal_very_long_name_kept_whole", "deal", deal_args, "sizelist.txt",
     "5\t" + long_name + "\r\n", 0, "", "c1.txt", long_name + "\r\n\r\n"},
    {"deal_binary_data",
     "deal",
     {"-s", "1000000000000000", "-t", "0"},
     "sizelist.txt",
     random_bytes(65536, 1),
     1,
     "\"deal\"",
     "c1.txt",
     "-"},
    // Its sizes add up far below 2^63 and none is negative: the search can run.
    {"deal_binary_data_largest_capacity", "deal", deal_max, "sizelist.txt", random_bytes(65536, 2),
     1, "\"deal\"", "c1.txt", "-"},
    // One byte less than nothing takes a free space past 2^63 - 1 on the largest capacity.
    {"deal_negative_group_largest_capacity", "deal", deal_max, "sizelist.txt",
     "-1\tn\r\n\r\n5\tp\r\n", 1, "\"deal\"", "c1.txt", "-"},
    // Totals adding up to 2^63 - 1 on two discs of 2^62: the search runs to its plain result.
    {"deal_two_discs_adding_up_to_the_largest_value",
     "deal",
     {"-s", half64_up, "-t", "0", "-e", "auto"},
     "sizelist.txt",
     half64 + "\ta\r\n0\tz\r\n\r\n" + half64_up + "\tb\r\n",
     0,
     "",
     "c1.txt",
     "b\r\n\r\na\r\nz\r\n\r\n"},
    {"deal_saturated_total_largest_capacity", "deal", deal_max, "sizelist.txt",
     max64 + "\ta\r\n1\tb\r\n", 1, "\"deal\"", "c1.txt", "-"},
    // movegen: names in c1.txt that would reach outside the folder.
    {"movegen_parent", "movegen", {}, "c1.txt", "a\r\n..\r\n\r\n", 1, "\"..\"", "b.bat", "-"},
    {"movegen_dot", "movegen", {}, "c1.txt", ".\r\n\r\n", 1, "\".\"", "b.bat", "-"},
    {"movegen_slash", "movegen", {}, "c1.txt", "../x\r\n\r\n", 1, "\"../x\"", "b.bat", "-"},
    {"movegen_absolute",
     "movegen",
     {},
     "c1.txt",
     "/etc/passwd\r\n\r\n",
     1,
     "\"/etc/passwd\"",
     "b.bat",
     "-"},
    {"movegen_backslash", "movegen", {}, "c1.txt", "..\\..\\x\r\n\r\n", 1, "movegen", "b.bat", "-"},
    {"movegen_slash_after_lead_byte",
     "movegen",
     {},
     "c1.txt",
     "\x96/x\r\n\r\n",
     1,
     "movegen",
     "b2.bat",
     "-"},
    {"movegen_quote", "movegen", {}, "c1.txt", "a\" & del \"x\r\n\r\n", 1, "movegen", "b.bat", "-"},
    {"movegen_long_line_stays_one_name",
     "movegen",
     {},
     "c1.txt",
     long_name + "\r\n\r\n",
     0,
     "",
     "b.bat",
     "mkdir 0\r\nmove \"" + long_name + "\" 0\r\n"},
    {"movegen_binary_data",
     "movegen",
     {},
     "c1.txt",
     random_bytes(65536, 3),
     1,
     "movegen",
     "b.bat",
     "-"},
    // weigher: the file list.
    {"weigher_missing_entry",
     "weigher",
     {},
     "filelist.txt",
     "nothing here\r\n\r\n",
     1,
     "\"weigher\"",
     "sizelist.txt",
     "-"},
    {"weigher_binary_data",
     "weigher",
     {},
     "filelist.txt",
     random_bytes(4096, 4),
     1,
     "\"weigher\"",
     "sizelist.txt",
     "-"},
    // runbat: scripts with lines movegen never writes. a.txt stays where it is.
    {"runbat_foreign_line",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0\r\ndel a.txt\r\n",
     1,
     "del a.txt",
     "0",
     "-"},
    {"runbat_foreign_line_last",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0\r\nmove \"a.txt\" 0\r\nrd /s /q ..\r\n",
     1,
     "rd /s /q",
     "0",
     "-"},
    {"runbat_name_leaves_folder",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0\r\nmove \"../a.txt\" 0\r\n",
     1,
     "../a.txt",
     "0",
     "-"},
    {"runbat_move_back_from_parent",
     "runbat",
     {"b2.bat"},
     "b2.bat",
     "move \"0\\..\" .\r\n",
     1,
     "line 1",
     "",
     ""},
    {"runbat_target_not_a_number",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0\r\nmove \"a.txt\" ..\r\n",
     1,
     "line 2",
     "0",
     "-"},
    {"runbat_folder_not_a_number",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0 & del a.txt\r\n",
     1,
     "line 1",
     "",
     ""},
    {"runbat_single_percent",
     "runbat",
     {"b.bat"},
     "b.bat",
     "mkdir 0\r\nmove \"%a.txt\" 0\r\n",
     1,
     "line 2",
     "0",
     "-"},
    {"runbat_binary_data", "runbat", {"b.bat"}, "b.bat", random_bytes(4096, 5), 1, "", "0", "-"},
};

class hostile_input : public ::testing::TestWithParam<hostile_case> {};

TEST_P(hostile_input, clear_error_or_documented_result) {
    const hostile_case& c = GetParam();
    if (e2e::under_runner() && std::string(c.program) == "runbat")
        GTEST_SKIP() << "runbat runs natively only";
    e2e::scratch_folder folder;
    folder.write("a.txt", "keep me");
    folder.write(c.input_name, c.input);
    tree::snapshot before = tree::take(folder.path());

    e2e::run_result r = e2e::run_program(c.program, c.args, folder.path());

    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.stderr_has), std::string::npos) << r.err;
    if (!c.output_name.empty()) {
        if (c.output == "-") {
            EXPECT_FALSE(folder.exists(c.output_name));
        } else {
            EXPECT_EQ(folder.read(c.output_name), c.output);
        }
    }
    // An error changes nothing; a run that succeeds only adds its outputs.
    tree::snapshot after = tree::take(folder.path(), tree::chain_files());
    for (const std::string& name : tree::chain_files()) before.erase(name);
    EXPECT_EQ(tree::first_difference(before, after), "");
}

INSTANTIATE_TEST_SUITE_P(all, hostile_input, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.title); });

// A raw Shift-JIS name whose second byte is "\" (0x5C) is a plain name: movegen writes it,
// and runbat reads the byte as part of the character, as the command interpreter does, moving
// the entry into its disc folder and back.
TEST(hostile_names, shift_jis_backslash_byte_moves_and_comes_back) {
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs natively only";
    e2e::scratch_folder folder;
    const std::string name = "\x95\x5c.txt";  // a kanji whose second byte is 0x5C
    folder.write(name, "data");
    folder.write("c1.txt", name + "\r\n\r\n");
    ASSERT_EQ(e2e::run_program("movegen", {}, folder.path()).status, 0);
    tree::snapshot before = tree::take(folder.path());
    e2e::run_result moved = e2e::run_program("runbat", {"b.bat"}, folder.path());
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(folder.read("0/" + name), "data");
    EXPECT_FALSE(folder.exists(name));
    e2e::run_result undone = e2e::run_program("runbat", {"b2.bat"}, folder.path());
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(tree::first_difference(before, tree::take(folder.path())), "");
}

}  // namespace

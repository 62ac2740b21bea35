// dirscan in a real folder: which entries reach filelist.txt and in what bytes, and the runs
// that must end with status 1 and leave an earlier file list as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

const std::vector<std::string> system_files = {
    "all.bat",      "all_cd80.bat", "dirscan.exe", "weigher.exe", "deal.exe", "movegen.exe",
    "sizelist.txt", "c1.txt",       "c2.txt",      "b.bat",       "b2.bat",
};

// The names of a file list, each of which must end with CR LF CR LF; fails on stray bytes.
std::multiset<std::string> blocks_of(const std::string& list) {
    std::multiset<std::string> names;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find("\r\n\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "bytes after the last empty line: " << list.substr(start);
            break;
        }
        names.insert(list.substr(start, end - start));
        start = end + 4;
    }
    return names;
}

void make_folder(const e2e::scratch_folder& folder, const std::string& name) {
    ASSERT_EQ(mkdir(folder.at(name).c_str(), 0755), 0) << name;
}

struct listing_case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::multiset<std::string> listed;
    bool native_only;  // names a Windows program under the runner would see differently
};

void PrintTo(const listing_case& c, std::ostream* os) {
    *os << c.what;
}

class dirscan_listing : public ::testing::TestWithParam<listing_case> {};

TEST_P(dirscan_listing, lists_the_entries_each_followed_by_an_empty_line) {
    const listing_case& c = GetParam();
    if (c.native_only && e2e::under_runner())
        GTEST_SKIP() << "names differ under the runner";
    e2e::scratch_folder folder;
    folder.write("filelist.txt", "an earlier file list that is longer than the new one\r\n\r\n");
    for (const std::string& f : c.files) folder.write(f, "data");
    for (const std::string& d : c.folders) make_folder(folder, d);
    e2e::run_result r = e2e::run_program("dirscan", {}, folder.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(blocks_of(folder.read("filelist.txt")), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    cases, dirscan_listing,
    ::testing::Values(
        listing_case{"example", {"a.mp3", "b c.txt", "deal.exe"}, {}, {"a.mp3", "b c.txt"}, false},
        listing_case{"only_system_files", system_files, {}, {}, false},
        listing_case{"case_differs_from_a_system_file",
                     {"Deal.exe", "B.BAT", "C1.txt", "deal.exe.txt"},
                     {},
                     {"Deal.exe", "B.BAT", "C1.txt", "deal.exe.txt"},
                     false},
        listing_case{"sub_folders_are_listed_like_files",
                     {"a.mp3"},
                     {"0", "1", "sub folder"},
                     {"a.mp3", "0", "1", "sub folder"},
                     false},
        listing_case{"spaces_and_percent_signs_unchanged",
                     {"100% done.txt", "a  b", "trailing "},
                     {},
                     {"100% done.txt", "a  b", "trailing "},
                     false},
        listing_case{"japanese_names_keep_their_bytes",
                     {"日本語 ファイル.txt", "\x83\x5c\x83\x74\x83\x67.txt", "\x95\x5c"},
                     {},
                     {"日本語 ファイル.txt", "\x83\x5c\x83\x74\x83\x67.txt", "\x95\x5c"},
                     true},
        listing_case{"inner_tab", {"a\tb"}, {}, {"a\tb"}, true}),
    [](const ::testing::TestParamInfo<listing_case>& info) { return info.param.what; });

TEST(dirscan_bytes, the_example_gives_twenty_bytes_and_one_entry_its_exact_bytes) {
    e2e::scratch_folder folder;
    for (const char* name : {"a.mp3", "b c.txt", "deal.exe"}) folder.write(name, "x");
    ASSERT_EQ(e2e::run_program("dirscan", {}, folder.path()).status, 0);
    EXPECT_EQ(folder.read("filelist.txt").size(), 20u);

    e2e::scratch_folder single;
    single.write("a.mp3", "x");
    ASSERT_EQ(e2e::run_program("dirscan", {}, single.path()).status, 0);
    EXPECT_EQ(single.read("filelist.txt"), "a.mp3\r\n\r\n");
}

struct refusal_case {
    const char* what;
    std::string name;
    std::string shown;  // how stderr shows it
    bool native_only;
};

void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.what;
}

class dirscan_refusal : public ::testing::TestWithParam<refusal_case> {};

// Such a name would reach the size list or the scripts changed, so the wrong file would move.
TEST_P(dirscan_refusal, a_name_the_chain_cannot_carry_stops_the_run) {
    const refusal_case& c = GetParam();
    if (c.native_only && e2e::under_runner())
        GTEST_SKIP() << "not a Windows file name";
    e2e::scratch_folder folder;
    const std::string old_list = "old.txt\r\n\r\n";
    folder.write("filelist.txt", old_list);
    folder.write("fine.txt", "x");
    folder.write(c.name, "x");
    e2e::run_result r = e2e::run_program("dirscan", {}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error at \"dirscan\" line 30."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("fine.txt"), std::string::npos) << r.err;
    EXPECT_EQ(folder.read("filelist.txt"), old_list);
}

INSTANTIATE_TEST_SUITE_P(
    cases, dirscan_refusal,
    ::testing::Values(refusal_case{"line_feed", "line\nfeed", "\"line\\x0Afeed\"", true},
                      refusal_case{"carriage_return", "cr\rname", "\"cr\\x0Dname\"", true},
                      refusal_case{"leading_space", " leading", "\" leading\"", false},
                      refusal_case{"leading_tab", "\tleading", "\"\\x09leading\"", true},
                      refusal_case{"double_quote", "say \"hi\"", "\"say \"hi\"\"", true}),
    [](const ::testing::TestParamInfo<refusal_case>& info) { return info.param.what; });

TEST(dirscan_errors, a_file_list_that_cannot_be_created_is_reported) {
    e2e::scratch_folder folder;
    folder.write("a.mp3", "x");
    make_folder(folder, "filelist.txt.discdeal-tmp");
    e2e::run_result r = e2e::run_program("dirscan", {}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error at \"dirscan\" line 40."), std::string::npos) << r.err;
}

// The bytes stay in the stream's buffer until the close, so the close must be checked.
TEST(dirscan_errors, a_full_disk_is_reported) {
    if (e2e::under_runner())
        GTEST_SKIP() << "/dev/full is reached natively only";
    e2e::scratch_folder folder;
    folder.write("a.mp3", "x");
    folder.write("filelist.txt", "old list");
    ASSERT_EQ(symlink("/dev/full", folder.at("filelist.txt.discdeal-tmp").c_str()), 0);
    e2e::run_result r = e2e::run_program("dirscan", {}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error at \"dirscan\" line 44."), std::string::npos) << r.err;
    EXPECT_EQ(folder.read("filelist.txt"), "old list");
}

}  // namespace

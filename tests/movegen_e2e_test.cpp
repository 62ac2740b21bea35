// movegen from c1.txt to b.bat and b2.bat: the scripts byte for byte, and the failures that
// must end with status 1 without leaving a script that could be run half.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "e2e.h"

namespace {

// Lines joined with CR LF after each.
std::string crlf(std::initializer_list<std::string> lines) {
    std::string out;
    // An empty string adds a bare CR LF, which is how the tests write the blank line that ends a
    // disc in c1.txt.
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// Two discs, each ended by its empty string: disc 0 holds a.txt and b%1.txt, disc 1 holds "c
// d.txt".
const std::string example_c1 = crlf({"a.txt", "b%1.txt", "", "c d.txt", ""});
// The full b2.bat for example_c1. The percent sign is doubled because a batch file would read %1
// as its first argument.
const char* const example_undo =
    "move \"0\\a.txt\" .\r\nmove \"0\\b%%1.txt\" .\r\nrmdir 0\r\nmove \"1\\c d.txt\" .\r\nrmdir "
    "1\r\n";
// Far longer than common file systems allow for a name. That is no obstacle here, since the listed
// names exist only as text in c1.txt.
const std::string long_name(5000, 'n');
// 0x5C is also the ASCII backslash, which movegen refuses in a name. These bytes must pass because
// each is the second half of a Shift-JIS character.
const std::string sjis_name = "\x83\x5c\x83\x74\x83\x67 \x95\x5c.txt";  // 0x5C second bytes

// One c1.txt with the exact b.bat and b2.bat it must give. The what text becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct script_case {
    const char* what;
    std::string c1;
    std::string move;
    std::string undo;
};

// GoogleTest finds this overload by the argument's type; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const script_case& c, std::ostream* os) {
    *os << c.what;
}

class movegen_scripts : public ::testing::TestWithParam<script_case> {};

TEST_P(movegen_scripts, writes_both_scripts_byte_for_byte) {
    const script_case& c = GetParam();
    e2e::scratch_folder folder;
    folder.write("c1.txt", c.c1);
    // Old scripts are put there first so that leftovers show. In the "empty" case both files must
    // end up with no bytes, and a shorter new script must not keep the tail of the old one.
    folder.write("b.bat", "an older and longer move script\r\n");
    folder.write("b2.bat", "an older and longer undo script\r\n");
    e2e::run_result r = e2e::run_program("movegen", {}, folder.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(folder.read("b.bat"), c.move);
    EXPECT_EQ(folder.read("b2.bat"), c.undo);
    EXPECT_EQ(folder.read("c1.txt"), c.c1);

    // A second run on the same c1.txt gives the same bytes.
    ASSERT_EQ(e2e::run_program("movegen", {}, folder.path()).status, 0);
    EXPECT_EQ(folder.read("b.bat"), c.move);
    EXPECT_EQ(folder.read("b2.bat"), c.undo);
}

// Each empty line ends a disc and raises the number, even when the disc has no names. So "", "",
// "x", "" gives a mkdir for disc 2 alone, but an rmdir for 0, 1 and 2. The rmdir comes from the
// empty line: a list that ends without one has no rmdir for its last disc.
INSTANTIATE_TEST_SUITE_P(
    cases, movegen_scripts,
    ::testing::Values(
        script_case{"example", example_c1,
                    crlf({"mkdir 0", "move \"a.txt\" 0", "move \"b%%1.txt\" 0", "mkdir 1",
                          "move \"c d.txt\" 1"}),
                    crlf({"move \"0\\a.txt\" .", "move \"0\\b%%1.txt\" .", "rmdir 0",
                          "move \"1\\c d.txt\" .", "rmdir 1"})},
        script_case{"line_feeds_only", "a.txt\nb%1.txt\n\nc d.txt\n\n",
                    crlf({"mkdir 0", "move \"a.txt\" 0", "move \"b%%1.txt\" 0", "mkdir 1",
                          "move \"c d.txt\" 1"}),
                    crlf({"move \"0\\a.txt\" .", "move \"0\\b%%1.txt\" .", "rmdir 0",
                          "move \"1\\c d.txt\" .", "rmdir 1"})},
        script_case{"empty", "", "", ""},
        script_case{"leading_empty_lines_use_up_numbers", crlf({"", "", "x", ""}),
                    crlf({"mkdir 2", "move \"x\" 2"}),
                    crlf({"rmdir 0", "rmdir 1", "move \"2\\x\" .", "rmdir 2"})},
        script_case{"last_disc_without_its_empty_line", "a\r\n\r\nb\r\n",
                    crlf({"mkdir 0", "move \"a\" 0", "mkdir 1", "move \"b\" 1"}),
                    crlf({"move \"0\\a\" .", "rmdir 0", "move \"1\\b\" ."})},
        script_case{"no_line_end_at_all", "a", crlf({"mkdir 0", "move \"a\" 0"}),
                    crlf({"move \"0\\a\" ."})},
        script_case{"percent_signs_doubled", crlf({"%PATH%", "100%", ""}),
                    crlf({"mkdir 0", "move \"%%PATH%%\" 0", "move \"100%%\" 0"}),
                    crlf({"move \"0\\%%PATH%%\" .", "move \"0\\100%%\" .", "rmdir 0"})},
        script_case{"a_long_name_stays_one_name", crlf({long_name, ""}),
                    crlf({"mkdir 0", "move \"" + long_name + "\" 0"}),
                    crlf({"move \"0\\" + long_name + "\" .", "rmdir 0"})},
        script_case{
            "japanese_names_keep_their_bytes", crlf({sjis_name, "日本語 ファイル.txt", ""}),
            crlf({"mkdir 0", "move \"" + sjis_name + "\" 0", "move \"日本語 ファイル.txt\" 0"}),
            crlf({"move \"0\\" + sjis_name + "\" .", "move \"0\\日本語 ファイル.txt\" .",
                  "rmdir 0"})}),
    [](const ::testing::TestParamInfo<script_case>& info) { return info.param.what; });

// What a script is expected to be after a failed run.
const char* const absent = nullptr;
// Finding these bytes after a failed run shows that the earlier script was not replaced.
const char* const old_move = "old move script\r\n";
const char* const old_undo = "old undo script\r\n";
// A marker compared by address, like absent, and not text expected in a file. Cases must use the
// constant itself, not a copy of its words.
const char* const still_folder = "(the folder that was in its way)";

// A way to make movegen fail, and the state of both scripts afterwards. The line field is the
// number expected in the error message, which tells the kinds of failure apart: 19 for a refused
// name, 15 for no c1.txt.
struct failure_case {
    const char* what;
    std::function<void(const e2e::scratch_folder&)> setup;
    unsigned line;
    const char* move_after;  // absent, still_folder, or the bytes expected
    const char* undo_after;
    bool native_only;
};

// For the cases where the content of c1.txt is at fault: both old scripts must then survive.
void with_old_scripts(const e2e::scratch_folder& f, const std::string& c1) {
    f.write("c1.txt", c1);
    f.write("b.bat", old_move);
    f.write("b2.bat", old_undo);
}

// ASSERT_EQ leaves only this helper, so the calling test runs on with the failure already
// recorded.
void make_folder(const e2e::scratch_folder& f, const std::string& name) {
    ASSERT_EQ(mkdir(f.at(name).c_str(), 0755), 0) << name;
}

// On Linux /dev/full can be opened, but writes to it fail as on a full disk. The failure thus
// comes after the file was created, under a different number than a failed creation.
void link_to_full(const e2e::scratch_folder& f, const std::string& name) {
    ASSERT_EQ(symlink("/dev/full", f.at(name).c_str()), 0) << name;
}

void PrintTo(const failure_case& c, std::ostream* os) {
    *os << c.what;
}

class movegen_failures : public ::testing::TestWithParam<failure_case> {};

TEST_P(movegen_failures, reports_and_leaves_no_script_to_run_half) {
    const failure_case& c = GetParam();
    if (c.native_only && e2e::under_runner())
        GTEST_SKIP() << "reached natively only";
    e2e::scratch_folder folder;
    c.setup(folder);
    e2e::run_result r = e2e::run_program("movegen", {}, folder.path());
    EXPECT_EQ(r.status, 1);
    // The full stop belongs to the search text: without it an expected 2 would also match 20.
    std::string caption = "Error at \"movegen\" line " + std::to_string(c.line) + ".";
    EXPECT_NE(r.err.find(caption), std::string::npos) << r.err;
    const std::pair<const char*, const char*> scripts[] = {{"b.bat", c.move_after},
                                                           {"b2.bat", c.undo_after}};
    // The markers are tested before the bytes, because absent is a null pointer and must not reach
    // the string comparison.
    for (const auto& [name, after] : scripts) {
        struct stat st;
        if (after == absent) {
            EXPECT_FALSE(folder.exists(name)) << name;
        } else if (after == still_folder) {
            EXPECT_TRUE(stat(folder.at(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << name;
        } else {
            EXPECT_EQ(folder.read(name), after) << name;
        }
    }
}

// A failure with one script must leave the other either as it was or complete.
INSTANTIATE_TEST_SUITE_P(
    cases, movegen_failures,
    ::testing::Values(
        failure_case{"missing_c1", [](const e2e::scratch_folder&) {}, 15, absent, absent, false},
        failure_case{"move_script_cannot_be_created",
                     [](const e2e::scratch_folder& f) {
                         f.write("c1.txt", example_c1);
                         f.write("b2.bat", old_undo);
                         // A folder under the name movegen first writes to makes the creation
                         // fail. No b.bat existed before, so none may appear.
                         make_folder(f, "b.bat.discdeal-tmp");
                     },
                     16, absent, old_undo, false},
        failure_case{"undo_script_cannot_be_created",
                     [](const e2e::scratch_folder& f) {
                         f.write("c1.txt", example_c1);
                         f.write("b.bat", old_move);
                         make_folder(f, "b2.bat.discdeal-tmp");
                     },
                     17, old_move, absent, false},
        failure_case{"move_script_cannot_take_the_old_ones_place",
                     [](const e2e::scratch_folder& f) {
                         f.write("c1.txt", example_c1);
                         // Here the new script can be written but not put in place of a folder.
                         // The undo script is already new and complete by then, so b2.bat is
                         // replaced before b.bat.
                         make_folder(f, "b.bat");
                     },
                     20, still_folder, example_undo, false},
        failure_case{"c1_cannot_be_read",
                     [](const e2e::scratch_folder& f) {
                         // A folder can be opened for reading on Linux, but reading from it fails,
                         // so this is error 18 and not the 15 of a missing file.
                         make_folder(f, "c1.txt");
                         f.write("b.bat", old_move);
                         f.write("b2.bat", old_undo);
                     },
                     18, old_move, old_undo, true},
        failure_case{"parent_folder",
                     [](const e2e::scratch_folder& f) {
                         // The refused name comes last and has no empty line after it, so the
                         // check must also cover an unfinished disc.
                         with_old_scripts(f, crlf({"a", ".."}));
                     },
                     19, old_move, old_undo, false},
        failure_case{"this_folder",
                     [](const e2e::scratch_folder& f) {
                         with_old_scripts(f, crlf({".", ""}));
                     },
                     19, old_move, old_undo, false},
        failure_case{"slash",
                     [](const e2e::scratch_folder& f) {
                         // The first disc is fine, yet nothing may be written for it: one refused
                         // name stops the whole run.
                         with_old_scripts(f, crlf({"ok", "", "../../etc/passwd", ""}));
                     },
                     19, old_move, old_undo, false},
        failure_case{"backslash",
                     [](const e2e::scratch_folder& f) {
                         with_old_scripts(f, crlf({"..\\x", ""}));
                     },
                     19, old_move, old_undo, false},
        failure_case{"double_quote",
                     [](const e2e::scratch_folder& f) {
                         // Put between quotes, this name would give move "a" "..\b" 0, where its
                         // own quote ends the first argument and starts a second one.
                         with_old_scripts(f, crlf({"a\" \"..\\b", ""}));
                     },
                     19, old_move, old_undo, false},
        failure_case{"a_file_named_like_a_disc_folder",
                     [](const e2e::scratch_folder& f) {
                         // The file "0" belongs to disc 1, so it still lies in the folder when
                         // b.bat starts with mkdir 0, and the two would clash.
                         with_old_scripts(f, crlf({"a", "", "0", ""}));
                     },
                     22, old_move, old_undo, false},
        failure_case{"full_disk_for_the_move_script",
                     [](const e2e::scratch_folder& f) {
                         f.write("c1.txt", example_c1);
                         f.write("b2.bat", old_undo);
                         link_to_full(f, "b.bat.discdeal-tmp");
                     },
                     20, absent, old_undo, true},
        failure_case{"full_disk_for_the_undo_script",
                     [](const e2e::scratch_folder& f) {
                         f.write("c1.txt", example_c1);
                         f.write("b.bat", old_move);
                         link_to_full(f, "b2.bat.discdeal-tmp");
                     },
                     21, old_move, absent, true}),
    [](const ::testing::TestParamInfo<failure_case>& info) { return info.param.what; });

// The refused names are shown, so the user can find them in c1.txt.
TEST(movegen_unsafe, every_refused_name_is_shown) {
    e2e::scratch_folder folder;
    folder.write("c1.txt", crlf({"fine.txt", "..", "a/../b", "", "also fine", "x\\y", ""}));
    e2e::run_result r = e2e::run_program("movegen", {}, folder.path());
    EXPECT_EQ(r.status, 1);
    // One match covers three rules: the names are quoted, stand one to a line in the order of
    // c1.txt, and come from both discs.
    EXPECT_NE(r.err.find("\"..\"\n\"a/../b\"\n\"x\\y\"\n"), std::string::npos) << r.err;
    // "fine" is part of both accepted names, so this one search shows that neither is reported.
    EXPECT_EQ(r.err.find("fine"), std::string::npos) << r.err;
}

}  // namespace

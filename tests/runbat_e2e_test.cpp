/*
 * Runs runbat in scratch folders and judges it by its exit status, its messages and snapshots of
 * the folder taken before and after. A move script followed by its undo script must bring back the
 * first snapshot. A script with one bad line, or a dry run, must leave the snapshot unchanged. The
 * tests share make_sample for their files, and the two script constants name exactly those files,
 * so they have to change together.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

const std::string utf8_name = "\xe6\x97\xa5\xe6\x9c\xac.mp3";  // 日本.mp3
// The bytes differ from utf8_name, so both files can lie side by side, and neither may be
// converted on the way.
const std::string sjis_name = "\x93\xfa\x96\x7b.mp3";          // the same in Shift-JIS

// runbat is the stand-in for the Windows command interpreter: it exists only natively.
#define SKIP_UNDER_RUNNER()  \
    if (e2e::under_runner()) \
    GTEST_SKIP() << "runbat is built for Linux only"

void make_sample(const e2e::scratch_folder& f) {
    f.write("a b.txt", "a b");
    f.write("b%1.txt", "percent");
    f.write("empty", "");
    f.write(utf8_name, "utf-8");
    f.write(sjis_name, "shift-jis");
    // The folder has to exist before sub/inner can be written into it.
    mkdir(f.at("sub").c_str(), 0777);
    f.write("sub/inner", "inner");
}

// The scripts movegen writes for two discs: {a b.txt, b%1.txt, sub} and the rest.
const std::string move_script =
    "mkdir 0\r\nmove \"a b.txt\" 0\r\nmove \"b%%1.txt\" 0\r\nmove \"sub\" 0\r\n"
    "mkdir 1\r\nmove \"empty\" 1\r\nmove \"" +
    utf8_name + "\" 1\r\nmove \"" + sjis_name + "\" 1\r\n";
// Each rmdir follows the moves out of its folder, since it removes only an empty one.
const std::string undo_script =
    "move \"0\\a b.txt\" .\r\nmove \"0\\b%%1.txt\" .\r\n"
    "move \"0\\sub\" .\r\nrmdir 0\r\nmove \"1\\empty\" .\r\nmove \"1\\" +
    utf8_name + "\" .\r\nmove \"1\\" + sjis_name + "\" .\r\nrmdir 1\r\n";

TEST(RunbatE2e, MovesIntoDiscFoldersAndBack) {
    SKIP_UNDER_RUNNER();
    e2e::scratch_folder f;
    make_sample(f);
    f.write("b.bat", move_script);
    f.write("b2.bat", undo_script);
    // Taken after both scripts are written, so they are part of the state that must return.
    tree::snapshot before = tree::take(f.path());

    e2e::run_result r = e2e::run_program("runbat", {"b.bat"}, f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    tree::snapshot split = tree::take(f.path());
    // The script says b%%1.txt; runbat has to read the doubled sign as one.
    EXPECT_EQ(split.at("0/b%1.txt"), "f:percent");
    EXPECT_EQ(split.at("0/sub/inner"), "f:inner");
    EXPECT_EQ(split.at("1/" + sjis_name), "f:shift-jis");
    EXPECT_EQ(split.at("1/" + utf8_name), "f:utf-8");
    EXPECT_EQ(split.at("1/empty"), "f:");
    // The entry must be gone from its old place, which a copy would not achieve.
    EXPECT_EQ(split.count("a b.txt"), 0u);

    r = e2e::run_program("runbat", {"b2.bat"}, f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree::take(f.path()), before);
}

TEST(RunbatE2e, RefusesAScriptItCannotRunWhole) {
    SKIP_UNDER_RUNNER();
    struct refused_case {
        const char* title;
        bool old_disc_folder;  // a folder 0 holding "sub" is there already
        std::string script;
        const char* line_named;
    };
    const refused_case cases[] = {
        {"a foreign line", false, "mkdir 0\r\nmove \"a b.txt\" 0\r\ndel \"empty\"\r\n",
         "b.bat line 3: del \"empty\""},
        {"a name reaching outside", false, "mkdir 0\r\nmove \"../a b.txt\" 0\r\n",
         "b.bat line 2: move \"../a b.txt\" 0"},
        {"a missing source", false, "mkdir 0\r\nmove \"a b.txt\" 0\r\nmove \"gone\" 0\r\n",
         "b.bat line 3: move \"gone\" 0"},
        {"an existing destination", true, "mkdir 1\r\nmove \"empty\" 1\r\nmove \"sub\" 0\r\n",
         "b.bat line 3: move \"sub\" 0"},
        {"a disc folder already there", true, "mkdir 0\r\nmove \"empty\" 0\r\n",
         "b.bat line 1: mkdir 0"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_sample(f);
        // Folder 0 with its own "sub" serves two cases: the move of "sub" finds its destination
        // taken, and mkdir 0 finds the folder there.
        if (c.old_disc_folder) {
            mkdir(f.at("0").c_str(), 0777);
            f.write("0/sub", "already here");
        }
        f.write("b.bat", c.script);
        tree::snapshot before = tree::take(f.path());
        e2e::run_result r = e2e::run_program("runbat", {"b.bat"}, f.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.line_named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(tree::take(f.path()), before);
    }
}

TEST(RunbatE2e, DryRunShowsTheStepsAndChangesNothing) {
    SKIP_UNDER_RUNNER();
    e2e::scratch_folder f;
    make_sample(f);
    f.write("b.bat", move_script);
    tree::snapshot before = tree::take(f.path());
    e2e::run_result r = e2e::run_program("runbat", {"b.bat", "--dry-run"}, f.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("line 3: move b%1.txt -> 0/b%1.txt"), std::string::npos) << r.out;
    EXPECT_EQ(tree::take(f.path()), before);
}

TEST(RunbatE2e, RefusesABadCommandLine) {
    SKIP_UNDER_RUNNER();
    e2e::scratch_folder f;
    f.write("b.bat", "mkdir 0\r\n");
    // Status 2 stands for a wrong command line: no script, two scripts or an unknown option. A
    // well-formed call whose script is missing gives 1.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--dry-run"}, {"b.bat", "b2.bat"}, {"b.bat", "--force"}}) {
        EXPECT_EQ(e2e::run_program("runbat", args, f.path()).status, 2);
    }
    // Two of the calls name b.bat first, and its only line would have made this folder.
    EXPECT_FALSE(f.exists("0"));
    EXPECT_EQ(e2e::run_program("runbat", {"missing.bat"}, f.path()).status, 1);
}

}  // namespace

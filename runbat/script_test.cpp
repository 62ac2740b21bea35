/*
 * Tests whole scripts against real scratch folders under /tmp: reading the bytes, the check that
 * plays the steps in memory, and the run that changes the disk. Most tests build a folder from a
 * list of names, read a script, then check or run it and look at which names exist afterwards. The
 * check cases also confirm that the listed entries are still there. The later tests cover folders
 * left part way by an earlier run.
 */
#include "script.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A scratch folder with the given entries: names ending in "/" are folders, others files.
class folder_fixture {
  public:
    // List a folder before what it holds, as in "0/", "0/a": mkdir makes one level at a time, and
    // a failure here is not reported. Each file gets its own listed name as content, so a test can
    // tell later which of two files survived.
    explicit folder_fixture(const std::vector<std::string>& entries) {
        char pattern[] = "/tmp/runbat-test-XXXXXX";
        root = mkdtemp(pattern);
        for (const std::string& e : entries) {
            if (!e.empty() && e.back() == '/') {
                mkdir((root + "/" + e).c_str(), 0777);
            } else {
                std::ofstream(root + "/" + e) << e;
            }
        }
    }
    ~folder_fixture() {
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) {
            // A leftover in /tmp is harmless.
        }
    }
    // Uses lstat so that a symbolic link counts as an entry itself, whether or not its target
    // exists.
    bool exists(const std::string& relative) const {
        struct stat st;
        return lstat((root + "/" + relative).c_str(), &st) == 0;
    }
    std::string root;
};

// EXPECT_TRUE is used because the fatal ASSERT macros cannot stand in a function that returns a
// value. After a refused script the test is marked failed but goes on with whatever was read.
script read_or_fail(const std::string& bytes) {
    script s;
    script_failure failure;
    EXPECT_TRUE(read_script(bytes, s, failure)) << failure.reason;
    return s;
}

TEST(ReadScript, TakesCrLfAndLfLineEnds) {
    for (const char* bytes :
         {"mkdir 0\r\nmove \"a\" 0\r\n", "mkdir 0\nmove \"a\" 0\n", "mkdir 0\r\nmove \"a\" 0"}) {
        script s = read_or_fail(bytes);
        // Must be fatal, because the next lines index the second element.
        ASSERT_EQ(s.steps.size(), 2u);
        EXPECT_EQ(s.lines[1], "move \"a\" 0");
        EXPECT_EQ(s.steps[1].name, "a");
    }
    // Empty input is a valid script with no steps, not an error.
    EXPECT_TRUE(read_or_fail("").steps.empty());
}

TEST(ReadScript, NamesTheFirstForeignLine) {
    script s;
    script_failure failure;
    // Two lines are foreign here, the third and the fourth; the first of them must be the one
    // reported.
    EXPECT_FALSE(read_script("mkdir 0\r\nmove \"a\" 0\r\ndel \"a\"\r\nfoo\r\n", s, failure));
    EXPECT_EQ(failure.line_number, 3u);
    EXPECT_EQ(failure.line, "del \"a\"");
    // A lone CR is no line end: it stays in the line, which is then refused.
    EXPECT_FALSE(read_script("mkdir 0\rmove \"a\" 0\r\n", s, failure));
    // The bytes up to the LF form one line that begins with "mkdir ", and the rest of it, CR
    // included, is no disc number. The count falls from 3 to 1, so the reused `failure` is filled
    // in afresh.
    EXPECT_EQ(failure.line_number, 1u);
}

struct check_case {
    const char* title;
    std::vector<std::string> entries;
    const char* script;
    size_t failing_line;  // 0: the script passes
};

TEST(CheckScript, PlaysEveryStepAgainstTheFolderFirst) {
    // Missing things are not always errors. In the last row "0/a/b/x" is absent but "a/b/x" is in
    // place, so the move back counts as done, and the inner folders count as removed. "undo of a
    // missing entry" fails because the entry is at neither name, and a missing disc folder itself
    // still fails its rmdir.
    const check_case cases[] = {
        {"move script",
         {"a", "b c", "sub/"},
         "mkdir 0\nmove \"a\" 0\nmove \"sub\" 0\n"
         "mkdir 1\nmove \"b c\" 1\n",
         0},
        {"undo script",
         {"0/", "0/a", "1/", "1/b"},
         "move \"0\\a\" .\nrmdir 0\n"
         "move \"1\\b\" .\nrmdir 1\n",
         0},
        {"missing source", {"a"}, "mkdir 0\nmove \"a\" 0\nmove \"gone\" 0\n", 3},
        {"source moved already", {"a"}, "mkdir 0\nmove \"a\" 0\nmkdir 1\nmove \"a\" 1\n", 4},
        {"disc folder exists", {"a", "0/"}, "mkdir 0\nmove \"a\" 0\n", 1},
        {"disc folder made twice", {"a"}, "mkdir 0\nmkdir 0\n", 2},
        {"move into a folder never made", {"a"}, "move \"a\" 0\n", 1},
        {"move into a file named like a disc", {"a", "0"}, "move \"a\" 0\n", 1},
        {"destination exists", {"a", "0/", "0/a"}, "move \"a\" 0\n", 1},
        {"undo onto an existing entry", {"a", "0/", "0/a"}, "move \"0\\a\" .\n", 1},
        {"undo of a missing entry", {"0/"}, "move \"0\\a\" .\nrmdir 0\n", 1},
        {"rmdir of a folder left full", {"0/", "0/a", "0/b"}, "move \"0\\a\" .\nrmdir 0\n", 2},
        {"rmdir of a folder holding a stranger", {"0/", "0/x"}, "rmdir 0\n", 1},
        {"rmdir of a missing folder", {}, "rmdir 0\n", 1},
        {"an entry named like a later disc moves first",
         {"1/", "a"},
         "mkdir 0\nmove \"1\" 0\nmkdir 1\nmove \"a\" 1\n",
         0},
        {"an entry named like an earlier disc", {"0/", "a"}, "mkdir 0\n", 1},
        {"a folder into itself", {}, "mkdir 0\nmove \"0\" 0\n", 2},
        // Entries taken out of a folder too large for a disc.
        {"paths moved in",
         {"a/", "a/b/", "a/b/x", "a/y"},
         "mkdir 0\nmkdir \"0\\a\"\nmkdir \"0\\a\\b\"\nmove \"a\\b\\x\" \"0\\a\\b\"\n"
         "move \"a\\y\" \"0\\a\"\n",
         0},
        {"paths moved back",
         {"a/", "a/b/", "0/", "0/a/", "0/a/b/", "0/a/b/x", "0/a/y"},
         "move \"0\\a\\b\\x\" \"a\\b\"\nmove \"0\\a\\y\" \"a\"\nrmdir \"0\\a\\b\"\n"
         "rmdir \"0\\a\"\nrmdir 0\n",
         0},
        {"inner folder before its disc folder", {"a/", "a/x"}, "mkdir \"0\\a\"\n", 1},
        {"inner folder made twice", {}, "mkdir 0\nmkdir \"0\\a\"\nmkdir \"0\\a\"\n", 3},
        {"path into a folder never made",
         {"a/", "a/b/", "a/b/x"},
         "mkdir 0\nmkdir \"0\\a\"\nmove \"a\\b\\x\" \"0\\a\\b\"\n",
         3},
        {"inner folder removed while it holds an entry",
         {"a/", "0/", "0/a/", "0/a/x", "0/a/y"},
         "move \"0\\a\\x\" \"a\"\nrmdir \"0\\a\"\n",
         2},
        {"inner folder removed before its sub-folder",
         {"0/", "0/a/", "0/a/b/"},
         "rmdir \"0\\a\"\nrmdir \"0\\a\\b\"\n",
         1},
        {"move back into a folder that is gone",
         {"0/", "0/a/", "0/a/x"},
         "move \"0\\a\\x\" \"a\"\n",
         1},
        {"a path from a disc folder into itself",
         {"0/", "0/x"},
         "mkdir 1\nmkdir \"1\\1\"\nmove \"1\\x\" \"1\\1\"\n",
         3},
        // After a move script stopped part way: what never moved counts as back, and the
        // folders never made count as removed.
        {"undo after a move script stopped before an inner folder",
         {"a/", "a/b/", "a/b/x", "0/", "0/t", "a/y"},
         "move \"0\\t\" .\nmove \"0\\a\\b\\x\" \"a\\b\"\nmove \"0\\a\\y\" \"a\"\n"
         "rmdir \"0\\a\\b\"\nrmdir \"0\\a\"\nrmdir 0\n",
         0},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.title);
        folder_fixture folder(c.entries);
        script s = read_or_fail(c.script);
        script_failure failure;
        bool passed = check_script(folder.root, s, failure);
        // A pass is mapped to 0 to match the table, so a wrong pass, a wrong refusal and a refusal
        // at the wrong line all show up in one comparison.
        EXPECT_EQ(passed ? 0u : failure.line_number, c.failing_line) << failure.reason;
        for (const std::string& e : c.entries) {
            // The slash only marks a folder in the list and is cut before the lookup. Names here
            // must not be empty, since back() needs a character.
            std::string name = e.back() == '/' ? e.substr(0, e.size() - 1) : e;
            EXPECT_TRUE(folder.exists(name)) << name << " was touched by the check";
        }
    }
}

TEST(RunScript, DoesTheStepsAndStopsAtTheFirstFailure) {
    folder_fixture folder({"a", "b", "sub/"});
    // The script is run without a check first, so the failure comes in the middle: step 2 has
    // taken "a" away before step 4 asks for it. Steps 1 to 3 must stay done and step 5 must never
    // start.
    script s = read_or_fail("mkdir 0\nmove \"a\" 0\nmove \"sub\" 0\nmove \"a\" 0\nmkdir 1\n");
    script_failure failure;
    EXPECT_FALSE(run_script(folder.root, s, failure));
    EXPECT_EQ(failure.line_number, 4u);
    EXPECT_TRUE(folder.exists("0/a"));
    EXPECT_TRUE(folder.exists("0/sub"));
    EXPECT_FALSE(folder.exists("1"));
}

TEST(RunScript, NeverReplacesAnEntry) {
    folder_fixture folder({"a", "0/", "0/a"});
    script s = read_or_fail("move \"a\" 0\n");
    script_failure failure;
    EXPECT_FALSE(run_script(folder.root, s, failure));
    std::ifstream kept(folder.root + "/0/a");
    std::string content;
    kept >> content;
    // The file under the target name was written with "0/a" and the source with "a", so the
    // content shows which one is there. Looking at the name alone could not tell a replaced file
    // from a kept one.
    EXPECT_EQ(content, "0/a");
    EXPECT_TRUE(folder.exists("a"));
}

// A move cut between its link and its unlink leaves one file under both names: the step is
// finished by removing its source name, in either direction. Two different files under the two
// names are no half move and stay refused.
TEST(RunScript, FinishesAMoveCutBetweenLinkAndUnlink) {
    struct row {
        const char* title;
        const char* script;
        const char* linked_from;  // the name the file had first
        const char* linked_to;
        const char* kept;
        const char* gone;
    } rows[] = {
        {"a move in", "move \"a\" 0\n", "a", "0/a", "0/a", "a"},
        {"a move back", "move \"0\\a\" .\nrmdir 0\n", "0/a", "a", "a", "0"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        folder_fixture folder({"0/"});
        std::ofstream(folder.root + "/" + r.linked_from) << "content";
        // A hard link gives one file two names, which is the state a cut move leaves behind.
        ASSERT_EQ(link((folder.root + "/" + r.linked_from).c_str(),
                       (folder.root + "/" + r.linked_to).c_str()),
                  0);
        script s = read_or_fail(r.script);
        script_failure failure;
        EXPECT_TRUE(check_script(folder.root, s, failure)) << failure.reason;
        EXPECT_TRUE(run_script(folder.root, s, failure)) << failure.reason;
        EXPECT_TRUE(folder.exists(r.kept));
        // In the second row the folder "0" itself must be gone. Its rmdir can only succeed once
        // the leftover name "0/a" has been removed, so this proves both steps.
        EXPECT_FALSE(folder.exists(r.gone));
    }
    // The fixture writes two separate files here, so the same pair of names must be refused.
    folder_fixture folder({"0/", "a", "0/a"});
    script s = read_or_fail("move \"0\\a\" .\n");
    script_failure failure;
    EXPECT_FALSE(check_script(folder.root, s, failure));
    EXPECT_EQ(failure.reason, "a already exists");
}

// A move script run again after it stopped takes its folders and the entries already moved as
// done; without the resuming mode the same folder is refused.
TEST(RunScript, AResumedMoveGoesOnWhereItStopped) {
    // The state after step 2 of the script below: "0" is made and "a" is in it, while "b" and
    // "sub" still wait.
    folder_fixture folder({"0/", "0/a", "b", "sub/"});
    script s = read_or_fail("mkdir 0\nmove \"a\" 0\nmove \"b\" 0\nmkdir 1\nmove \"sub\" 1\n");
    script_failure failure;
    EXPECT_FALSE(check_script(folder.root, s, failure));
    // Without `resuming` the existing folder "0" already stops the script at its first line.
    EXPECT_EQ(failure.line_number, 1u);
    run_mode resuming;
    resuming.resuming = true;
    EXPECT_TRUE(check_script(folder.root, s, failure, resuming)) << failure.reason;
    EXPECT_TRUE(run_script(folder.root, s, failure, resuming)) << failure.reason;
    EXPECT_TRUE(folder.exists("0/a"));
    EXPECT_TRUE(folder.exists("0/b"));
    EXPECT_TRUE(folder.exists("1/sub"));
    EXPECT_FALSE(folder.exists("b"));
}

}  // namespace

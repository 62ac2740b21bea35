// What a new user meets first: every program and chain script answers --help and --version,
// refuses an operand it does not take, and the chain scripts check every argument before they
// write anything. Also the desktop's clutter, left out by the chain unless asked to keep it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// Lists one level only, with names as readdir gives them, so "." and ".." are included and
// expected sets must name them. A folder that cannot be opened gives an empty set, which differs
// from the two entries of an empty folder.
std::set<std::string> entries_of(const std::string& path) {
    std::set<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return names;
    while (struct dirent* e = readdir(dir)) names.insert(e->d_name);
    closedir(dir);
    return names;
}

bool is_script(const std::string& name) {
    return name.find(".sh") != std::string::npos;
}

// Each entry is the name to run, the text its output must contain and, with dots replaced, the
// name of its test. catalog has no ".sh" in its name, so is_script does not match it and it also
// runs under a runner.
const char* const everything[] = {"dirscan", "weigher",      "deal",         "movegen",
                                  "runbat",  "all.sh",       "all_cd80.sh",  "mkimages.sh",
                                  "catalog", "burndiscs.sh", "checkdisc.sh", "cutter"};

class first_contact : public ::testing::TestWithParam<const char*> {
  protected:
    // A skip raised in SetUp keeps the test body from running, so the tests of this fixture need
    // no check of their own.
    void SetUp() override {
        std::string name = GetParam();
        // The Windows build has its own batch files and no runbat.
        if (e2e::under_runner() && (is_script(name) || name == "runbat"))
            GTEST_SKIP() << "native only";
    }
};

TEST_P(first_contact, version_is_one_line_with_the_projects_version) {
    e2e::scratch_folder folder;
    e2e::run_result r = e2e::run_program(GetParam(), {"--version"}, folder.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so a second line or a missing newline fails. The version macro
    // must be a string literal, as it is joined to its neighbours at compile time.
    EXPECT_EQ(r.out, std::string(GetParam()) + " (discdeal) " KO_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries_of(folder.path()), (std::set<std::string>{".", ".."}));
}

TEST_P(first_contact, help_shows_the_usage_and_writes_nothing) {
    // Only the program's name is looked for in the help, so the wording may differ between the two
    // locales. Each pass gets a new folder, so files left by the first cannot hide in the second.
    for (const char* locale : {"LC_ALL=C", "LC_ALL=en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        e2e::scratch_folder folder;
        folder.write("a.txt", "alpha");
        e2e::run_result r = e2e::run_program(GetParam(), {"--help"}, folder.path(), {locale});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(GetParam()), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(entries_of(folder.path()), (std::set<std::string>{".", "..", "a.txt"}));
    }
}

INSTANTIATE_TEST_SUITE_P(every, first_contact, testing::ValuesIn(everything),
                         [](const testing::TestParamInfo<const char*>& i) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, so "all.sh" becomes "all_sh".
                             std::string n = i.param;
                             for (char& c : n)
                                 if (c == '.')
                                     c = '_';
                             return n;
                         });

// An empty usage marks the cases where deal's own usage is expected on standard output; any other
// value must begin standard error.
struct refusal_case {
    const char* title;
    const char* program;
    std::vector<std::string> args;
    const char* usage;  // the start of the usage text on standard error, in the C locale
};

// Command lines that are refused with the usage text and status 2 before anything is read or
// written; each runs in a folder the chain could work on, which must stay as it was.
const refusal_case refusals[] = {
    {"dirscan with an operand", "dirscan", {"sub"}, "\x8eg\x82\xa2\x95\xfb: dirscan"},
    {"dirscan -x without a pattern", "dirscan", {"-x"}, "\x8eg\x82\xa2\x95\xfb: dirscan"},
    {"dirscan with an unknown option",
     "dirscan",
     {"-x", "*.tmp", "-r"},
     "\x8eg\x82\xa2\x95\xfb: dirscan"},
    {"dirscan with --help among others",
     "dirscan",
     {"--help", "-x", "a"},
     "\x8eg\x82\xa2\x95\xfb: dirscan"},
    {"movegen with an operand", "movegen", {"c1.txt"}, "\x8eg\x82\xa2\x95\xfb: movegen"},
    {"weigher with an operand", "weigher", {"sub"}, "usage: weigher"},
    {"runbat with two scripts", "runbat", {"b.bat", "b2.bat"}, "usage: runbat"},
    {"all.sh with deal's options refused", "all.sh", {"-t", "1", "sub"}, ""},
    {"all.sh with a capacity of 0", "all.sh", {"-s", "0"}, ""},
    {"all.sh with an unknown layout", "all.sh", {"--fs", "hfs"}, "all.sh: unknown layout"},
    {"all.sh with --exclude and no pattern", "all.sh", {"--exclude"}, "usage: all.sh"},
    {"cutter without a command", "cutter", {}, "usage: cutter"},
    {"cutter cut without a capacity", "cutter", {"cut"}, "usage: cutter"},
    {"cutter cut with a capacity of 0", "cutter", {"cut", "-c", "0"}, "usage: cutter"},
    {"cutter join with an operand", "cutter", {"join", "x"}, "usage: cutter"},
    {"all.sh with --cut twice", "all.sh", {"--cut", "--cut"}, "usage: all.sh"},
    {"all_cd80.sh with deal's options refused", "all_cd80.sh", {"--keep-clutter", "-q"}, ""},
};

// GoogleTest finds this by its name and the argument's type, and shows the title in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.title;
}

class refusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(refusal, shows_the_usage_with_status_2_and_writes_nothing) {
    const refusal_case& c = GetParam();
    // One side must be a std::string here: comparing two char pointers with == would compare
    // addresses, not text.
    if (e2e::under_runner() && (is_script(c.program) || std::string(c.program) == "runbat"))
        GTEST_SKIP() << "native only";
    e2e::scratch_folder folder;
    // These give the programs something to work on: a file to list, a c1.txt for movegen and a
    // b.bat for runbat. A command line wrongly accepted can then do real work, which the checks
    // below would notice.
    folder.write("a.txt", "alpha");
    folder.write("c1.txt", "a.txt\r\n\r\n");
    folder.write("b.bat", "mkdir 0\r\n");
    std::set<std::string> before = entries_of(folder.path());
    // The C locale is fixed because the expected usage texts are compared byte for byte.
    e2e::run_result r = e2e::run_program(c.program, c.args, folder.path(), {"LC_ALL=C"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // deal shows its usage on standard output, as it always has.
    const std::string& shown = std::string(c.usage).empty() ? r.out : r.err;
    // Only the start is compared, so "usage: cutter" checks 13 characters and the rest of the text
    // may change. An empty usage compares nothing and passes here, which is why the next check
    // looks for deal's 12-character opening.
    EXPECT_EQ(shown.compare(0, std::strlen(c.usage), c.usage), 0) << shown;
    if (std::string(c.usage).empty())
        EXPECT_EQ(r.out.compare(0, 12, "deal.exe () "), 0) << r.out;
    // This compares names only, so a file rewritten in place would go unseen; the two reads that
    // follow cover the chain's own files.
    EXPECT_EQ(entries_of(folder.path()), before);
    EXPECT_EQ(folder.read("c1.txt"), "a.txt\r\n\r\n");
    EXPECT_EQ(folder.read("b.bat"), "mkdir 0\r\n");
}

INSTANTIATE_TEST_SUITE_P(cases, refusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<refusal_case>& i) {
                             std::string n = i.param.title;
                             // Titles must stay distinct after this replacement: "dirscan -x
                             // without a pattern" becomes "dirscan__x_without_a_pattern". The cast
                             // matters because isalnum is undefined for negative char values.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// The desktop's own files: dirscan alone lists them as it always has; the chain leaves them
// where they are unless --keep-clutter, and --exclude leaves out more.
TEST(desktop_clutter, the_chain_leaves_it_out_unless_told_to_keep_it) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the shell scripts run natively";
    const std::vector<std::string> clutter = {".DS_Store", "Thumbs.db", "desktop.ini",
                                              "._photo.jpg"};
    // moved holds the exact names that c1.txt must list, so an extra file fails a case just as a
    // missing one does.
    const struct {
        const char* title;
        std::vector<std::string> args;
        std::set<std::string> moved;
    } cases[] = {
        {"by default", {}, {"photo.jpg", "notes.tmp"}},
        {"kept",
         {"--keep-clutter"},
         {"photo.jpg", "notes.tmp", ".DS_Store", "Thumbs.db", "desktop.ini", "._photo.jpg"}},
        {"more left out", {"--exclude", "*.tmp"}, {"photo.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder folder;
        for (const std::string& name : clutter) folder.write(name, "x");
        folder.write("photo.jpg", "jpeg");
        folder.write("notes.tmp", "tmp");
        std::vector<std::string> args = c.args;
        // Added after the options of the case itself. The files hold a few bytes each, so with
        // this capacity all of them are expected in the first list, c1.txt.
        args.insert(args.end(), {"-s", "1000000", "-t", "1"});
        e2e::run_result r = e2e::run_program("all.sh", args, folder.path());
        // A failed run ends the whole test here, since there may be no c1.txt to read.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::string c1 = folder.read("c1.txt");
        std::set<std::string> listed;
        // Collects the names between line ends and skips empty lines. For "photo.jpg\r\n\r\n" the
        // first end is 9 and start moves to 11; there end equals start, so nothing is added, and
        // start reaches 13, the size, which stops the loop.
        for (size_t start = 0; start < c1.size();) {
            size_t end = c1.find("\r\n", start);
            if (end != start)
                listed.insert(c1.substr(start, end - start));
            start = end + 2;
        }
        // Both sides are sets, so the order of names in the list does not matter.
        EXPECT_EQ(listed, c.moved) << c1;
    }
    e2e::scratch_folder alone;
    alone.write(".DS_Store", "x");
    ASSERT_EQ(e2e::run_program("dirscan", {}, alone.path()).status, 0);
    // The exact bytes are checked: the name with its line end, then the empty line that closes the
    // list.
    EXPECT_EQ(alone.read("filelist.txt"), ".DS_Store\r\n\r\n");
}

}  // namespace

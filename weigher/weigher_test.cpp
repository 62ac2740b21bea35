/*
 * Checks rounding, line splitting, size-list lines, tree measuring and the error cases. The first
 * tests work on values in memory; the later ones run in scratch_cwd, which makes and enters a new
 * folder for each test, so relative names such as sizelist.txt meet no other files. Errors are
 * caught as ko_error and compared by their place, and ADD_FAILURE marks a call that returned
 * instead of throwing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "error_places.h"
#include "file_list.h"
#include "ko_error.h"
#include "size_list_writer.h"
#include "sizing.h"

namespace {

TEST(RoundUpToBlock, RoundsEverySizeUpToWholeBlocks) {
    struct row {
        int64_t size, block, expected;
    };
    // 4706054144 is exactly 2297878 blocks of 2048 and lies above 2^32, so arithmetic in 32 bits
    // would fail these rows. The row with 10 and 3 shows that a block need not be a power of two.
    const row rows[] = {
        {0, 2048, 0},
        {1, 2048, 2048},
        {2047, 2048, 2048},
        {2048, 2048, 2048},
        {2049, 2048, 4096},
        {5, 1, 5},
        {0, 1, 0},
        {4706054144, 2048, 4706054144},
        {4706054145, 2048, 4706056192},
        {10, 3, 12},
        {int64_t(1) << 40, 2048, int64_t(1) << 40},
    };
    for (const row& r : rows) {
        EXPECT_EQ(round_up_to_block(r.size, r.block), r.expected) << r.size << " / " << r.block;
    }
}

TEST(SplitFileList, TakesCrLfAndLfLinesAndKeepsEmptyLines) {
    struct row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line end closes a line and does not open another, so two at the end of the text give one
    // empty line. A last line without an end still counts, as "c" does.
    const row rows[] = {
        {"", {}},
        {"a.mp3\r\n\r\nb c.txt\r\n\r\n", {"a.mp3", "", "b c.txt", ""}},
        {"a.mp3\n\nb c.txt\n\n", {"a.mp3", "", "b c.txt", ""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"\r\n\r\na\r\n", {"", "", "a"}},
        // Only the CR of a line end goes; one inside a line stays, to be refused later.
        {"a\rb\r\n", {"a\rb"}},
        {"trailing  \r\n", {"trailing  "}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(split_file_list(r.bytes), r.lines) << r.bytes;
    }
}

TEST(SizeList, WritesOneLinePerFileListLine) {
    std::string list;
    append_size_line(list, "a.mp3", 4096);
    append_size_line(list, "", 0);
    append_size_line(list, "b%c \x93\xfa.txt", 0);
    // An empty name gives a bare line end without size or tab, while a named entry of 0 bytes
    // keeps its "0". The percent sign and the bytes above ASCII must come through unchanged.
    EXPECT_EQ(list, "4096\ta.mp3\r\n\r\n0\tb%c \x93\xfa.txt\r\n");
}

TEST(SizeList, RefusesNamesItCannotCarry) {
    for (const char* name : {"a.txt", "a b", "trailing ", "%", "\x93\xfa\x96\x7b"}) {
        EXPECT_TRUE(name_fits_size_list(name)) << name;
    }
    for (const char* name : {" lead", "\tlead", "a\rb"}) {
        EXPECT_FALSE(name_fits_size_list(name)) << name;
    }
}

// A scratch folder that is the current folder while the test runs.
class scratch_cwd : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/weigher-test-XXXXXX";
        root = mkdtemp(pattern);
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override {
        // A failed ASSERT returns from here, so the removal below runs only once the process has
        // left the folder.
        ASSERT_EQ(chdir(previous), 0);
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) {
            // A leftover in /tmp is harmless.
        }
    }
    static void write(const std::string& path, size_t bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file has its
        // full length when a test measures it.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root;
    char previous[4096];
};

using MeasureEntry = scratch_cwd;

TEST_F(MeasureEntry, CountsFilesLinksAndWholeTrees) {
    write("f", 3000);
    write("empty", 0);
    mkdir("tree", 0777);
    write("tree/one", 1);
    mkdir("tree/inner", 0777);
    write("tree/inner/two", 2049);
    ASSERT_EQ(symlink("tree/inner/two", "link"), 0);
    ASSERT_EQ(symlink("tree", "tree/inner/loop"), 0);
    progress_meter progress;
    EXPECT_EQ(measure_entry("f", 2048, progress), 4096);
    EXPECT_EQ(measure_entry("empty", 2048, progress), 0);
    // Each folder counts one block of its own; the link inside counts itself, not the tree.
    EXPECT_EQ(measure_entry("tree", 2048, progress), 2048 + 2048 + 2048 + 4096 + 2048);
    // With blocks of one byte the two folders count 1 each, the files 1 and 2049, and the link the
    // 4 characters of its target "tree": 2056 in all.
    EXPECT_EQ(measure_entry("tree", 1, progress), 1 + 1 + 1 + 2049 + 4);
    EXPECT_EQ(measure_entry("link", 1, progress), 14);
}

TEST_F(MeasureEntry, AMissingEntryIsAnErrorNeverZero) {
    progress_meter progress;
    mkdir("tree", 0777);
    ASSERT_EQ(symlink("nowhere", "tree/dangling"), 0);
    // The link is measured by the 7 characters of "nowhere"; its target is not needed, so a
    // dangling link is no error.
    EXPECT_EQ(measure_entry("tree/dangling", 1, progress), 7);
    try {
        measure_entry("gone", 2048, progress);
        ADD_FAILURE() << "no error for a missing entry";
    } catch (ko_error e) {
        EXPECT_STREQ(e.source_file, "weigher");
        EXPECT_EQ(e.source_line, place::weigher::entry_unreadable);
    }
}

using WriteSizeList = scratch_cwd;

TEST_F(WriteSizeList, ReplacesTheOldListAndLeavesNoTemporaryFile) {
    write("sizelist.txt", 10);
    write_size_list("sizelist.txt", "1\ta\r\n");
    EXPECT_EQ(read("sizelist.txt"), "1\ta\r\n");
    struct stat st;
    // lstat fails only if nothing at all has that name; even a dangling link would be found.
    EXPECT_NE(lstat("sizelist.txt.discdeal-tmp", &st), 0);
}

TEST_F(WriteSizeList, FailsWithoutTouchingTheOldList) {
    write("sizelist.txt", 10);
    mkdir("sizelist.txt.discdeal-tmp", 0777);  // the temporary file cannot be made
    try {
        write_size_list("sizelist.txt", "1\ta\r\n");
        ADD_FAILURE() << "no error";
    } catch (ko_error e) {
        EXPECT_EQ(e.source_line, place::weigher::size_list_open);
    }
    EXPECT_EQ(read("sizelist.txt"), std::string(10, 'x'));
}

using ReadFileList = scratch_cwd;

TEST_F(ReadFileList, AMissingFileListIsAnError) {
    try {
        // The scratch folder starts empty, so the list is missing without further setup.
        read_file_list("filelist.txt");
        ADD_FAILURE() << "no error";
    } catch (ko_error e) {
        EXPECT_EQ(e.source_line, place::weigher::file_list_open);
    }
}

}  // namespace

/*
 * Checks ko_file against real files on disk and ko_buffer against an allocator that can be told to
 * fail. Each file test gets a fresh temporary folder, and contents are prepared and inspected
 * through the standard streams rather than through ko_file, so that the class is not measured by
 * itself. The buffer tests share the failure setting of ko_alloc_testing, which is put back after
 * each of them.
 */
#include "ko_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ko_alloc.h"

namespace {

// Real files in a folder of their own, removed afterwards.
class KoFile : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string; afterwards that same
        // string names the folder.
        std::string pattern = testing::TempDir() + "ko_block-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The quotes keep a folder path with spaces a single argument of the shell.
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string at(const char* name) const { return folder + "/" + name; }
    void put(const char* name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    std::string get(const char* name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const char* name) const { return access(at(name).c_str(), F_OK) == 0; }

    std::string folder;
};

TEST_F(KoFile, ClosedFileAnswersZeroToEverything) {
    ko_file f;
    char buffer[4];
    EXPECT_EQ(f.read(buffer, 4), 0u);
    EXPECT_EQ(f.write("abcd", 4), 0u);
    EXPECT_EQ(f.seek(0, ko_file::from_start), 0);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.at_end(), 0);
    // A file that was never opened gets 0, the same answer as a lost write.
    EXPECT_EQ(f.close_checked(), 0);
    f.close();
    f.close();  // closing a closed file does nothing
}

TEST_F(KoFile, OpenModes) {
    struct mode_case {
        int32_t mode;
        bool exists_before;
        int32_t answer;
        bool exists_after;
    };
    // 2 lies between the valid values, -1 and 4 just outside them: each must answer 0 and neither
    // create nor remove the file. Creating over an existing file has its own test, because this
    // loop expects the old content to survive.
    const mode_case cases[] = {
        {ko_file::read_only, false, 0, false},
        {ko_file::read_write, false, 0, false},
        {ko_file::create, false, 1, true},
        {2, false, 0, false},
        {2, true, 0, true},
        {-1, true, 0, true},
        {4, true, 0, true},
        {ko_file::read_only, true, 1, true},
        {ko_file::read_write, true, 1, true},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.exists_before ? " existing" : ""));
        // Clears away what the previous row left, so that exists_before holds; when there is no
        // file, remove merely fails.
        std::remove(at("f").c_str());
        if (c.exists_before)
            put("f", "content");
        ko_file f;
        EXPECT_EQ(f.open(at("f").c_str(), c.mode), c.answer);
        EXPECT_EQ(exists("f"), c.exists_after);
        char byte;
        // A byte comes back only when the open succeeded and there was content: a newly created
        // file is empty, and a refused open leaves f closed.
        EXPECT_EQ(f.read(&byte, 1), c.answer == 1 && c.exists_before ? 1u : 0u);
        if (c.exists_before) {
            f.close();
            EXPECT_EQ(get("f"), "content");  // no mode but create changes the bytes
        }
    }
}

TEST_F(KoFile, CreateEmptiesAnExistingFile) {
    put("f", "old content");
    ko_file f;
    ASSERT_EQ(f.open(at("f").c_str(), ko_file::create), 1);
    EXPECT_EQ(f.size(), 0);
    f.close();
    EXPECT_EQ(get("f"), "");
}

// A mode that is no mode leaves an open file open.
TEST_F(KoFile, BadModeLeavesTheOpenStream) {
    put("f", "ab");
    ko_file f;
    ASSERT_EQ(f.open(at("f").c_str(), ko_file::read_only), 1);
    EXPECT_EQ(f.open(at("f").c_str(), 2), 0);
    char buffer[2];
    // Both bytes still come from the stream of the first open, read from its start.
    EXPECT_EQ(f.read(buffer, 2), 2u);
}

TEST_F(KoFile, SizeKeepsThePosition) {
    put("empty", "");
    put("ten", "0123456789");
    ko_file empty;
    ASSERT_EQ(empty.open(at("empty").c_str(), ko_file::read_only), 1);
    EXPECT_EQ(empty.size(), 0);

    ko_file f;
    ASSERT_EQ(f.open(at("ten").c_str(), ko_file::read_only), 1);
    char buffer[8];
    ASSERT_EQ(f.read(buffer, 4), 4u);
    EXPECT_EQ(f.size(), 10);
    // Four bytes are consumed, so the next is '4'; had size() left the position at the end, this
    // read would answer 0.
    ASSERT_EQ(f.read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '4');
}

TEST_F(KoFile, ShortReadThenAtEnd) {
    put("f", "abcdefg");
    ko_file f;
    ASSERT_EQ(f.open(at("f").c_str(), ko_file::read_only), 1);
    char buffer[8];
    ASSERT_EQ(f.read(buffer, 4), 4u);
    EXPECT_EQ(f.at_end(), 0);
    // Only 7 - 4 = 3 of the eight bytes asked for remain, and running short is what turns at_end()
    // to 1.
    EXPECT_EQ(f.read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "efg");
    EXPECT_EQ(f.at_end(), 1);
}

TEST_F(KoFile, SeekOrigins) {
    put("f", "0123456789");
    ko_file f;
    ASSERT_EQ(f.open(at("f").c_str(), ko_file::read_only), 1);
    struct seek_case {
        int32_t offset;
        int32_t origin;
        int32_t answer;
        char next;  // the byte read after the seek
    };
    // The rows share one stream, and the read after each seek moves on by one byte. Offset 3 reads
    // '3' and leaves 4; 2 further is 6; -2 from the end of 10 is 8, leaving 9; -3 from there is 6,
    // leaving 7. The last three seeks are refused and must not move the position, so the reads go
    // on with '7', '8' and '9'.
    const seek_case cases[] = {
        {3, ko_file::from_start, 1, '3'},
        {2, ko_file::from_current, 1, '6'},
        {-2, ko_file::from_end, 1, '8'},
        {-3, ko_file::from_current, 1, '6'},
        {0, 5, 0, '7'},
        {1, -1, 0, '8'},
        {-1, ko_file::from_start, 0, '9'},
    };
    for (const seek_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
        EXPECT_EQ(f.seek(c.offset, c.origin), c.answer);
        char byte = 0;
        EXPECT_EQ(f.read(&byte, 1), 1u);
        EXPECT_EQ(byte, c.next);
    }
}

// Byte mode: what is written is what the file holds, CR LF included.
TEST_F(KoFile, WritesBytesAsTheyAreAndDestructionCloses) {
    {
        // Not closed by hand: the destructor at the end of the block has to flush the seven bytes
        // before get reads them.
        ko_file f;
        ASSERT_EQ(f.open(at("f").c_str(), ko_file::create), 1);
        EXPECT_EQ(f.write("a\r\nb\n\x82\xa0", 7), 7u);
    }
    EXPECT_EQ(get("f"), "a\r\nb\n\x82\xa0");

    ko_file f;
    ASSERT_EQ(f.open(at("f").c_str(), ko_file::read_write), 1);
    // read_write starts at offset 0 and keeps the content, so this one byte replaces 'a' and the
    // rest stays.
    EXPECT_EQ(f.write("X", 1), 1u);
    EXPECT_EQ(f.close_checked(), 1);
    EXPECT_EQ(get("f"), "X\r\nb\n\x82\xa0");
}

// A full disk shows only when the buffer is flushed: close_checked reports it.
TEST_F(KoFile, CloseCheckedReportsALostWrite) {
    // Writes to this Linux device fail as on a full disk; systems without it skip the test.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    ko_file f;
    ASSERT_EQ(f.open("/dev/full", ko_file::create), 1);
    f.write("abc", 3);
    EXPECT_EQ(f.close_checked(), 0);
    EXPECT_EQ(f.size(), 0);  // closed afterwards
}

class KoBuffer : public testing::Test {
  protected:
    // Runs even when a test stops early at an ASSERT, so that an armed failure does not reach the
    // next test.
    void TearDown() override { ko_alloc_testing::reset(); }
};

TEST_F(KoBuffer, AllocateReplacesTheBlock) {
    ko_buffer b;
    EXPECT_EQ(b.data(), nullptr);
    ASSERT_EQ(b.allocate(4), 1);
    std::memcpy(b.data(), "abcd", 4);
    ASSERT_EQ(b.allocate(64), 1);  // the first block goes back; the new one is usable whole
    ASSERT_NE(b.data(), nullptr);
    std::memset(b.data(), 'z', 64);
    EXPECT_EQ(b.data()[63], 'z');
}

TEST_F(KoBuffer, FailedAllocateLeavesTheBufferEmpty) {
    ko_buffer b;
    ASSERT_EQ(b.allocate(8), 1);
    // With 0 the very next allocation fails. The old block is released before the new one is asked
    // for, so the failure leaves null and not the earlier eight bytes; the last allocate shows
    // that the buffer can still be used.
    ko_alloc_testing::fail_after(0);
    EXPECT_EQ(b.allocate(8), 0);
    EXPECT_EQ(b.data(), nullptr);
    ko_alloc_testing::reset();
    EXPECT_EQ(b.allocate(8), 1);
}

}  // namespace

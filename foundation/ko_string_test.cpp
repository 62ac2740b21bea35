/*
 * Checks that ko_string counts bytes, that its copies own their text, and that a failed allocation
 * raises the line of its place. The failures are armed through ko_alloc_testing, whose setting
 * outlives a single test and is therefore reset by the fixture. A derived class that counts its
 * text_size calls shows which operations go through the virtual table.
 */
#include "ko_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ko_alloc.h"
#include "ko_error.h"

namespace {

// "テスト" in Shift-JIS: three double-byte characters, six bytes.
const char* const test_sjis = "\x83\x65\x83\x58\x83\x67";

class KoString : public testing::Test {
  protected:
    void TearDown() override { ko_alloc_testing::reset(); }
};

TEST_F(KoString, SizesCountBytes) {
    ko_string empty("");
    EXPECT_EQ(empty.byte_size(), 1u);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.is_empty_text(empty.text()), 1);

    ko_string name(test_sjis);
    EXPECT_EQ(name.length(), 6u);
    EXPECT_EQ(name.byte_size(), 7u);
    EXPECT_EQ(name.is_empty_text(name.text()), 0);
    EXPECT_STREQ(name.text(), test_sjis);
}

TEST_F(KoString, SaveAndLoadTheTextWithItsZero) {
    ko_string name(test_sjis);
    char buffer[16];
    // The filling makes a write past the end visible: six text bytes and the zero take buffer[0]
    // to buffer[6], so buffer[7] must still be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(name.save_to(buffer), 7u);
    EXPECT_EQ(std::memcmp(buffer, test_sjis, 6), 0);
    EXPECT_EQ(buffer[6], '\0');
    EXPECT_EQ(buffer[7], 'x');  // nothing written past the zero

    ko_string loaded("previous text");
    EXPECT_EQ(loaded.load_from(buffer), 7u);
    EXPECT_STREQ(loaded.text(), test_sjis);
    // The text must be a copy, since the caller may reuse the buffer after loading.
    EXPECT_NE(loaded.text(), buffer);
}

TEST_F(KoString, CopiesAreIndependent) {
    ko_string source("source");
    ko_string copy(source);
    EXPECT_STREQ(copy.text(), "source");
    EXPECT_NE(copy.text(), source.text());
    // If the two shared one block, this assign would release the text that source still points to.
    copy.assign("changed");
    EXPECT_STREQ(source.text(), "source");
    EXPECT_STREQ(copy.text(), "changed");
}

TEST_F(KoString, Primitives) {
    ko_string s("");
    EXPECT_EQ(s.joined_size("ab", "cde"), 6u);
    EXPECT_EQ(s.size_for_length(5), 6u);
    EXPECT_EQ(s.text_size("abc"), 4u);
    EXPECT_EQ(s.text_length(test_sjis), 6u);

    struct compare_case {
        const char* a;
        const char* b;
        int32_t expected;
    };
    // Bytes count as signed: 0x81 is -127.
    const compare_case compares[] = {
        {"\x81\x40", "A", -192}, {"A", "\x81\x40", 192}, {"abc", "axe", 0},
        {"b", "a", 1},           {"", "a", -97},         {"\xff", "", -1},
    };
    // Only first bytes are compared: "abc" and "axe" give 0, an empty text counts as its zero byte
    // (0 - 97 = -97), and 0x81 against 'A' gives -127 - 65 = -192.
    for (const compare_case& c : compares) {
        EXPECT_EQ(s.compare_first(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }

    char buffer[16];
    EXPECT_EQ(s.copy_text(buffer, "ab"), buffer);
    EXPECT_EQ(s.append_text(buffer, "cde"), buffer);
    EXPECT_STREQ(buffer, "abcde");
    // Checked through is_empty_text, which looks at the first byte alone; that is the one byte
    // clear_text sets.
    s.clear_text(buffer);
    EXPECT_EQ(s.is_empty_text(buffer), 1);
}

// A derived string that measures texts its own way: the string's operations reach it through
// the table, except the two constructors.
class counting_string : public ko_string {
  public:
    using ko_string::ko_string;
    int sizes = 0;
    uint32_t text_size(const char* text) override {
        ++sizes;
        return ko_string::text_size(text);
    }
};

TEST_F(KoString, OperationsUseTheTableButConstructorsDoNot) {
    counting_string s("abc");
    EXPECT_EQ(s.sizes, 0);
    // assign measures its argument once, and byte_size then measures the stored text again, 2 + 1
    // = 3 bytes, which makes two calls.
    s.assign("de");
    EXPECT_EQ(s.sizes, 1);
    EXPECT_EQ(s.byte_size(), 3u);
    EXPECT_EQ(s.sizes, 2);
}

TEST_F(KoString, AllocationFailuresRaiseTheLineOfTheirPlace) {
    ko_string source("source");
    ko_string target("target");
    struct failure_case {
        const char* operation;
        uint32_t line;
        std::function<void()> run;
    };
    // The assign row comes last because its failure leaves target without text; source must come
    // through all three unchanged.
    const failure_case cases[] = {
        {"construction", 19, [] { ko_string s("text"); }},
        {"copy", 26, [&] { ko_string s(source); }},
        {"assign", 39, [&] { target.assign("new"); }},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Armed only after source and target have their storage, so that the single allocation
        // inside each operation is the one that fails.
        ko_alloc_testing::fail_after(0);
        try {
            c.run();
            // Reached only when run() returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error raised";
        } catch (const ko_error& e) {
            EXPECT_EQ(e.error_code(), 1);
            EXPECT_EQ(e.message, nullptr);
            EXPECT_STREQ(e.source_file, "ko_string");
            EXPECT_EQ(e.source_line, c.line);
        }
        ko_alloc_testing::reset();
    }
    EXPECT_EQ(target.text(), nullptr);  // a failed assign leaves no text; destruction is safe
    EXPECT_STREQ(source.text(), "source");
}

}  // namespace

#include "movegen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_places.h"
#include "ko_error.h"
#include "texts.h"

namespace {

using lines = std::vector<std::string>;

TEST(movegen_lines, split_at_line_feeds_with_or_without_carriage_returns) {
    struct row {
        std::string bytes;
        lines expected;
    } rows[] = {
        {"", {}},
        {"a.txt\r\nb.txt\r\n", {"a.txt", "b.txt"}},
        {"a.txt\nb.txt\n", {"a.txt", "b.txt"}},
        {"a.txt\r\nb.txt", {"a.txt", "b.txt"}},  // last line without a line end
        {"a.txt\r", {"a.txt"}},
        {"\r\n\r\na\r\n", {"", "", "a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\n\n", {"a", "", ""}},
        {"a\rb\r\n", {"a\rb"}},  // a lone carriage return is no line end
        {"c d.txt \r\n", {"c d.txt "}},
        {std::string(5000, 'x') + "\r\n\r\n", {std::string(5000, 'x'), ""}},
    };
    for (const row& r : rows) EXPECT_EQ(assignment_lines(r.bytes), r.expected) << r.bytes;
}

TEST(movegen_names, names_that_reach_outside_the_folder_are_unsafe) {
    struct row {
        std::string name;
        bool safe;
    } rows[] = {
        {"a.txt", true},
        {"c d.txt", true},
        {"b%1.txt", true},
        {"...", true},
        {".hidden", true},
        {"a..b", true},
        {" lead", true},
        {"\x95\x5c.txt", true},              // Shift-JIS: its second byte is 0x5C
        {"\x83\x5c\x83\x74\x83\x67", true},  // three Shift-JIS characters, one ends in 0x5C
        {"日本語.txt", true},
        {".", false},
        {"..", false},
        // Entries taken out of a folder too large for a disc come as paths.
        {"a/b", true},
        {"2019/\x95\x5c/c d.txt", true},
        {"/etc", false},
        {"../x", false},
        {"a/../b", false},
        {"a/.", false},
        {"a//b", false},
        {"a/", false},
        {"C:/x", false},  // a drive on Windows
        {"a/b:c", false},
        {"a/b\\c", false},
        {"a/\x95\x5c\\x", false},
        // Read as UTF-8, every "\\" of a path is a separator, even after a byte that could
        // start a Shift-JIS character ("い" ends in 0x84).
        {"a/\xe3\x81\x84\\x", false},
        {"a\\b", false},
        {"..\\x", false},
        {"\\", false},
        {"\x95\x5c\\x", false},  // a Shift-JIS character, then a real separator
        {"\xb1\\x", false},      // 0xB1 is a one-byte character: the 0x5C after it is a separator
        {"a\"b", false},
        {"a\rb", false},
        {std::string("a\0b", 3), false},
    };
    for (const row& r : rows) EXPECT_EQ(is_safe_name(r.name), r.safe) << r.name;
}

TEST(movegen_names, percent_signs_are_doubled) {
    struct row {
        const char* name;
        const char* escaped;
    } rows[] = {
        {"a.txt", "a.txt"}, {"b%1.txt", "b%%1.txt"}, {"%%", "%%%%"}, {"100%", "100%%"}, {"", ""},
    };
    for (const row& r : rows) EXPECT_EQ(escaped_name(r.name), r.escaped) << r.name;
}

TEST(movegen_scripts, each_empty_line_ends_a_disc_and_uses_up_its_number) {
    struct row {
        const char* what;
        lines input;
        std::string move;
        std::string undo;
    } rows[] = {
        {"two discs",
         {"a.txt", "b%1.txt", "", "c d.txt", ""},
         "mkdir 0\r\nmove \"a.txt\" 0\r\nmove \"b%%1.txt\" 0\r\nmkdir 1\r\nmove \"c d.txt\" 1\r\n",
         "move \"0\\a.txt\" .\r\nmove \"0\\b%%1.txt\" .\r\nrmdir 0\r\nmove \"1\\c d.txt\" .\r\n"
         "rmdir 1\r\n"},
        {"nothing", {}, "", ""},
        {"leading empty lines",
         {"", "", "x"},
         "mkdir 2\r\nmove \"x\" 2\r\n",
         "rmdir 0\r\nrmdir 1\r\nmove \"2\\x\" .\r\n"},
        {"two empty lines in a row",
         {"a", "", "", "b", ""},
         "mkdir 0\r\nmove \"a\" 0\r\nmkdir 2\r\nmove \"b\" 2\r\n",
         "move \"0\\a\" .\r\nrmdir 0\r\nrmdir 1\r\nmove \"2\\b\" .\r\nrmdir 2\r\n"},
        {"last disc without its empty line",
         {"a", "", "b"},
         "mkdir 0\r\nmove \"a\" 0\r\nmkdir 1\r\nmove \"b\" 1\r\n",
         "move \"0\\a\" .\r\nrmdir 0\r\nmove \"1\\b\" .\r\n"},
    };
    for (const row& r : rows) {
        script_texts s = make_scripts(r.input);
        EXPECT_EQ(s.move, r.move) << r.what;
        EXPECT_EQ(s.undo, r.undo) << r.what;
    }
}

// b.bat makes the folders of a path inside its disc folder once, before the first entry that
// needs them; b2.bat removes exactly those, deepest first, before the disc folder itself.
TEST(movegen_scripts, paths_get_their_folders_made_and_removed) {
    struct row {
        const char* what;
        lines input;
        std::string move;
        std::string undo;
    } rows[] = {
        {"one entry two levels down",
         {"a/b/c", ""},
         "mkdir 0\r\nmkdir \"0\\a\"\r\nmkdir \"0\\a\\b\"\r\nmove \"a\\b\\c\" \"0\\a\\b\"\r\n",
         "move \"0\\a\\b\\c\" \"a\\b\"\r\nrmdir \"0\\a\\b\"\r\nrmdir \"0\\a\"\r\nrmdir 0\r\n"},
        {"siblings share their folder, a whole entry beside them",
         {"a/x", "top", "a/y%", "", "a/z", ""},
         "mkdir 0\r\nmkdir \"0\\a\"\r\nmove \"a\\x\" \"0\\a\"\r\nmove \"top\" 0\r\n"
         "move \"a\\y%%\" \"0\\a\"\r\nmkdir 1\r\nmkdir \"1\\a\"\r\nmove \"a\\z\" \"1\\a\"\r\n",
         "move \"0\\a\\x\" \"a\"\r\nmove \"0\\top\" .\r\nmove \"0\\a\\y%%\" \"a\"\r\n"
         "rmdir \"0\\a\"\r\nrmdir 0\r\nmove \"1\\a\\z\" \"a\"\r\nrmdir \"1\\a\"\r\nrmdir 1\r\n"},
        {"two branches: each folder removed after everything in it",
         {"a/b/x", "a/c/y", ""},
         "mkdir 0\r\nmkdir \"0\\a\"\r\nmkdir \"0\\a\\b\"\r\nmove \"a\\b\\x\" \"0\\a\\b\"\r\n"
         "mkdir \"0\\a\\c\"\r\nmove \"a\\c\\y\" \"0\\a\\c\"\r\n",
         "move \"0\\a\\b\\x\" \"a\\b\"\r\nmove \"0\\a\\c\\y\" \"a\\c\"\r\n"
         "rmdir \"0\\a\\c\"\r\nrmdir \"0\\a\\b\"\r\nrmdir \"0\\a\"\r\nrmdir 0\r\n"},
    };
    for (const row& r : rows) {
        script_texts s = make_scripts(r.input);
        EXPECT_EQ(s.move, r.move) << r.what;
        EXPECT_EQ(s.undo, r.undo) << r.what;
    }
}

TEST(movegen_scripts, disc_numbers_past_ten_are_decimal) {
    lines input(12, "");
    input.push_back("z");
    script_texts s = make_scripts(input);
    EXPECT_EQ(s.move, "mkdir 12\r\nmove \"z\" 12\r\n");
}

// Runs check_names on `input`: the line of the error it raised (0 for none) and what it printed.
std::pair<uint32_t, std::string> checked(const lines& input) {
    std::FILE* out = std::tmpfile();
    if (out == nullptr)
        return {0, "no temporary file"};
    uint32_t line = 0;
    try {
        check_names(input, out);
    } catch (ko_error e) {
        line = e.source_line;
        EXPECT_STREQ(e.source_file, "movegen");
        EXPECT_STREQ(e.message_text(), line == place::movegen::unsafe_name
                                           ? texts::unsafe_name.sjis
                                           : texts::disc_folder_name.sjis);
    }
    std::rewind(out);
    char buffer[256] = {};
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    return {line, std::string(buffer, got)};
}

TEST(movegen_check, refused_names_are_shown_one_a_line_before_the_error) {
    struct row {
        const char* what;
        lines input;
        uint32_t line;  // 0: accepted
        std::string shown;
    } rows[] = {
        {"safe names and empty lines", {"", "a.txt", "", "c d.txt", ""}, 0, ""},
        {"unsafe names",
         {"ok", "", "..", "a//b", "fine", "a\rb"},
         19,
         "\"..\"\n\"a//b\"\n\"a\\x0Db\"\n"},
        {"unsafe names come first", {"0", "..", ""}, 19, "\"..\"\n"},
        {"a disc folder's name", {"a", "", "b", "", "1", "0"}, 22, "\"1\"\n\"0\"\n"},
        {"a number past the last disc", {"7", ""}, 0, ""},
        {"a path below a disc folder's name", {"0/x", ""}, 22, "\"0/x\"\n"},
        {"a path below another number", {"7/x", ""}, 0, ""},
        // b2.bat removes the folders of discs without names too: such a name would go with
        // them once empty, and its folder would keep b2.bat in use after the undo.
        {"a number whose disc has no names", {"", "0", ""}, 22, "\"0\"\n"},
        {"a number of a later disc without names", {"1", "", "", "x", ""}, 22, "\"1\"\n"},
        {"a path below a disc without names", {"", "0/x", ""}, 22, "\"0/x\"\n"},
        {"the last disc without its empty line has names", {"", "1", "x"}, 22, "\"1\"\n"},
        {"a number past the discs the scripts name", {"", "2/x"}, 0, ""},
        {"numbers written otherwise", {"00", "0 ", "+0", ""}, 0, ""},
    };
    for (const row& r : rows) {
        std::pair<uint32_t, std::string> got = checked(r.input);
        EXPECT_EQ(got.first, r.line) << r.what;
        EXPECT_EQ(got.second, r.shown) << r.what;
    }
}

}  // namespace

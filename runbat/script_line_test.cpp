/*
 * Checks the reading of single script lines, with no folder or disk involved. One table pairs each
 * line with the step it must become, the other holds lines that must be refused with a reason. The
 * parser takes a few known shapes and refuses the rest, so a change to a shape needs rows on both
 * sides: what it newly accepts and the nearest lines it must still refuse.
 */
#include "script_line.h"

#include <gtest/gtest.h>

namespace {

// Holds the step as read, not as written: `name` has "%%" turned into "%" and the parts of a path
// joined by "/". It is empty when the step concerns the disc folder itself.
struct accepted_case {
    const char* line;
    step_kind kind;
    const char* disc;
    const char* name;
};

// For path moves the part counts decide the direction. "0\a\b" to "a" is three parts against one,
// two fewer, so it is a move back; "a\b" to "0\a" is two against two, so it is a move in. This is
// why "7\b" to "0\7" goes in, although 7 could pass for a disc folder.
TEST(ScriptLine, AcceptsTheFourFormsMovegenWrites) {
    const accepted_case cases[] = {
        {"mkdir 0", step_kind::make_folder, "0", ""},
        {"mkdir 12", step_kind::make_folder, "12", ""},
        {"rmdir 4294967295", step_kind::remove_folder, "4294967295", ""},
        {"move \"a.txt\" 0", step_kind::move_in, "0", "a.txt"},
        {"move \"c d.txt\" 3", step_kind::move_in, "3", "c d.txt"},
        {"move \"b%%1.txt\" 0", step_kind::move_in, "0", "b%1.txt"},
        {"move \"100%%%%\" 1", step_kind::move_in, "1", "100%%"},
        {"move \"\xe6\x97\xa5\xe6\x9c\xac.mp3\" 2", step_kind::move_in, "2",
         "\xe6\x97\xa5\xe6\x9c\xac.mp3"},
        {"move \"\x93\xfa\x96\x7b\" 2", step_kind::move_in, "2", "\x93\xfa\x96\x7b"},
        {"move \"...\" 0", step_kind::move_in, "0", "..."},
        {"move \" lead\" 0", step_kind::move_in, "0", " lead"},
        {"move \"0\\a.txt\" .", step_kind::move_back, "0", "a.txt"},
        {"move \"10\\b%%1.txt\" .", step_kind::move_back, "10", "b%1.txt"},
        {"move \"1\\c d.txt\" .", step_kind::move_back, "1", "c d.txt"},
        // A Shift-JIS character whose second byte is 0x5C stays part of the name.
        {"move \"\x95\x5c.txt\" 0", step_kind::move_in, "0", "\x95\x5c.txt"},
        {"move \"0\\\x83\x5c\x83\x74\" .", step_kind::move_back, "0", "\x83\x5c\x83\x74"},
        // Entries taken out of a folder too large for a disc, and their folders.
        {"mkdir \"0\\a\"", step_kind::make_folder, "0", "a"},
        {"mkdir \"3\\a b\\%%c\"", step_kind::make_folder, "3", "a b/%c"},
        {"rmdir \"0\\a\\b\"", step_kind::remove_folder, "0", "a/b"},
        {"move \"a\\b\" \"0\\a\"", step_kind::move_in, "0", "a/b"},
        {"move \"a\\b\\c\" \"12\\a\\b\"", step_kind::move_in, "12", "a/b/c"},
        {"move \"7\\b\" \"0\\7\"", step_kind::move_in, "0", "7/b"},  // a folder named 7
        {"move \"0\\a\\b\" \"a\"", step_kind::move_back, "0", "a/b"},
        {"move \"0\\7\\b\" \"7\"", step_kind::move_back, "0", "7/b"},
        {"move \"\x95\x5c\\\x95\x5c\" \"0\\\x95\x5c\"", step_kind::move_in, "0",
         "\x95\x5c/\x95\x5c"},
        // UTF-8: the "\\" after "い" (its last byte 0x84 could start a Shift-JIS character)
        // still parts the path.
        {"move \"\xe3\x81\x84\\x\" \"0\\\xe3\x81\x84\"", step_kind::move_in, "0", "\xe3\x81\x84/x"},
    };
    for (const accepted_case& c : cases) {
        SCOPED_TRACE(c.line);
        line_reading r = read_script_line(c.line);
        // Ends the test at the first refused row, since a refused reading carries an empty step
        // and the comparisons below would only report noise.
        ASSERT_TRUE(r.accepted) << r.reason;
        EXPECT_EQ(r.step.kind, c.kind);
        EXPECT_EQ(r.step.disc, c.disc);
        EXPECT_EQ(r.step.name, c.name);
    }
}

// Many rows sit one step past an accepted form. 4294967296 has ten digits like the largest allowed
// number but compares greater as text. In "b%%%" the first two signs make one "%" and the third
// has no partner. In "a"b.txt" the quote after the first letter is taken as the closing one, and
// what follows it is not a space.
TEST(ScriptLine, RefusesEverythingElse) {
    const char* cases[] = {
        "",
        "@echo off",
        "del \"a.txt\"",
        "mkdir",
        "mkdir ",
        "mkdir 0 ",
        " mkdir 0",
        "MKDIR 0",
        "mkdir a",
        "mkdir -1",
        "mkdir 01",
        "mkdir 4294967296",
        "mkdir 0\r",
        "mkdir 0 & del x",
        "rmdir /s 0",
        "move a.txt 0",
        "move \"a.txt\"",
        "move \"a.txt\" ",
        "move \"a.txt\" 0 ",
        "move \"a.txt\" x",
        "move \"a.txt\" ..",
        "move \"a.txt\" \"0\"",
        "move \"a.txt 0",
        "move \"a\"b.txt\" 0",
        "move \"\" 0",
        "move \".\" 0",
        "move \"..\" 0",
        "move \"../a\" 0",
        "move \"sub/a\" 0",
        "move \"sub\\a\" 0",
        "move \"b%1.txt\" 0",
        "move \"%PATH%\" 0",
        "move \"b%%%\" 0",
        "move \"a\rb\" 0",
        "move \"a.txt\" .",
        "move \"x\\a.txt\" .",
        "move \"01\\a.txt\" .",
        "move \"0\\\" .",
        "move \"0\\..\" .",
        "move \"0\\.\" .",
        "move \"0\\a\\b\" .",
        "move \"0\\a/b\" .",
        "move \"\x95\x5c\\x\" 0",  // a Shift-JIS character, then a real separator
        "move \"\xb1\\x\" 0",      // 0xB1 is a one-byte character: the 0x5C is a separator
        "move \"0\\a.txt\" ..",
        "move \"0\\a.txt\" 1",
        // Paths: the folder must be the entry's own, inside a numbered disc folder, and no part
        // may reach outside.
        "mkdir \"0\"",
        "mkdir \"0\\\"",
        "mkdir \"x\\a\"",
        "mkdir \"0\\..\"",
        "mkdir \"0\\a\\..\\..\\b\"",
        "mkdir \"0\\C:\"",
        "mkdir \"0\\a\\\\b\"",
        "mkdir \"0\\a%\"",
        "rmdir \"0\\a\" x",
        "move \"a\\b\" \"0\\c\"",
        "move \"a\\b\" \"0\"",
        "move \"a\\b\" \"0\\a\\b\"",
        "move \"a\\b\" \"x\\a\"",
        "move \"..\\b\" \"0\\..\"",
        "move \"\\a\\b\" \"0\\\"",
        "move \"C:\\b\" \"0\\C:\"",
        "move \"a\\b:s\" \"0\\a\"",
        "move \"0\\a\\b\" \"c\"",
        "move \"0\\a\\..\" \"a\"",
        "move \"x\\a\\b\" \"a\"",
        "move \"0\\a\\b\" \"..\"",
        "move \"a\\b\" \"0\\a\" ",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        line_reading r = read_script_line(line);
        EXPECT_FALSE(r.accepted);
        // A refusal without words would leave the user no clue about the line, so every refusing
        // path must fill in `reason`.
        EXPECT_FALSE(r.reason.empty());
    }
}

}  // namespace

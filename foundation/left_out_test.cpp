#include "left_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file as all.sh (line feeds) and all.bat (CR LF, a last line end) write it, or as a user
// edits it: every pattern is one line, whole, and nothing else is a pattern.
TEST(left_out, patterns_are_the_lines_of_the_file) {
    const struct {
        std::string bytes;
        std::vector<std::string> patterns;
    } rows[] = {
        {"", {}},
        {".DS_Store\nThumbs.db\n", {".DS_Store", "Thumbs.db"}},
        {".DS_Store\r\n._*\r\n", {".DS_Store", "._*"}},
        {"\n\r\na b\n\nlast", {"a b", "last"}},
        {" lead and trail \n", {" lead and trail "}},
    };
    for (const auto& r : rows) EXPECT_EQ(left_out_patterns(r.bytes), r.patterns) << r.bytes;
}

TEST(left_out, a_name_is_left_out_when_one_pattern_matches_it_whole) {
    const std::vector<std::string> clutter = {".DS_Store", "Thumbs.db", "desktop.ini", "._*"};
    for (const char* name : {".DS_Store", "Thumbs.db", "desktop.ini", "._photo.jpg", "._"})
        EXPECT_TRUE(is_left_out(clutter, name)) << name;
    for (const char* name : {"photo.DS_Store", "thumbs.db", "Desktop.ini", "a._b", ".DS_Store "})
        EXPECT_FALSE(is_left_out(clutter, name)) << name;
    EXPECT_FALSE(is_left_out({}, ".DS_Store"));
}

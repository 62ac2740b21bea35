#include "sum_lines.h"

#include <gtest/gtest.h>

namespace {

// Lines as sha256sum 9.1 writes them for such names; the length agrees with the line.
TEST(sum_lines, escapes_as_sha256sum_does) {
    const std::string hex(64, 'f');
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {"a.txt", hex + "  a.txt\n"},
        {"dir/x y\tz", hex + "  dir/x y\tz\n"},  // a tab stays as it is
        {"a\\b", "\\" + hex + "  a\\\\b\n"},
        {"n\nl", "\\" + hex + "  n\\nl\n"},
        {"c\rr", "\\" + hex + "  c\\rr\n"},
        {"\x93\xfa\x96\x7b.wav", hex + "  \x93\xfa\x96\x7b.wav\n"},  // bytes go through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sum_list_line(hex, c.path), c.line);
        EXPECT_EQ(sha256_line_length(c.path), c.line.size());
    }
}

}  // namespace

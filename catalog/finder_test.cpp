#include "finder.h"

#include <gtest/gtest.h>

namespace {

TEST(finder, patterns) {
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"wedding", "2019 Wedding/ceremony.mp4", true},  // a part, either case
        {"wedding", "2019 Weding/ceremony.mp4", false},
        {"*.jpg", "photos/img 01.jpg", true},  // "*" crosses folders
        {"*.jpg", "photos/img 01.jpg.txt", false},
        {"photos/*", "photos/a/b.txt", true},
        {"photos/*", "old photos/a.txt", false},  // a glob spans the whole path
        {"img ??.JPG", "img 01.jpg", true},
        {"img ?.jpg", "img 01.jpg", false},
        {"img [0-9][0-9].jpg", "img 07.jpg", true},
        {"img [!0-9]*", "img 07.jpg", false},
        {"img [!0-9]*", "img x.jpg", true},
        {"a[b", "a[b", true},  // a "[" without "]" is plain
        {"*\\*", "star*", true},
        {"*\\*", "star", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*", "", true},
        {"tab\tname", "x/tab\tname", true},  // raw bytes, not the escaped form
        {"\x93\xfa", "\x93\xfa.wav", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pattern_matches(c.pattern, c.path), c.matches) << c.pattern << " | " << c.path;
}

}  // namespace

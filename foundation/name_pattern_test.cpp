/*
 * Runs name_matches over one table of patterns and names and compares each answer with the
 * expected one, so a new case needs only a new row.
 */
#include "name_pattern.h"

#include <gtest/gtest.h>

namespace {

struct pattern_case {
    const char* pattern;
    const char* name;
    bool matches;
};

// In the row of *a*b and xaxxab, the second star first takes nothing, then grows to take xxa
// before the b matches. In [a-] the dash stands just before the bracket's end, so it is a listed
// byte and not a range.
const pattern_case cases[] = {
    {".DS_Store", ".DS_Store", true},
    {".DS_Store", ".ds_store", false},  // case counts
    {".DS_Store", ".DS_Store2", false},
    {"Thumbs.db", "Thumbs_db", false},  // "." is itself
    {"._*", "._IMG_0001.JPG", true},
    {"._*", "._", true},
    {"._*", "a._b", false},
    {"*", "", true},
    {"*", "anything", true},
    {"*.tmp", "a.tmp", true},
    {"*.tmp", "a.tmp.txt", false},
    {"*a*b", "xaxxab", true},  // the star retries further on
    {"*a*b", "xaxxa", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"?", "", false},
    {"[abc]x", "bx", true},
    {"[abc]x", "dx", false},
    {"[a-c]", "b", true},
    {"[!a-c]", "b", false},
    {"[^a-c]", "d", true},
    {"[]]", "]", true},
    {"[a-]", "-", true},
    {"[abc", "[abc", true},  // no "]": the "[" is itself
    {"[abc", "a", false},
    {"\xe5\x86\x99*", "\xe5\x86\x99\xe7\x9c\x9f.jpg", true},  // bytes above 0x7f
    {"[\x80-\xff]*", "\xe5\x86\x99", true},
    {"", "", true},
    {"", "a", false},
};

TEST(NamePattern, MatchesTheWholeName) {
    for (const pattern_case& c : cases)
        EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

}  // namespace

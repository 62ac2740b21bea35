/*
 * Checks default_label against fixed results and label_problem against labels on both sides of its
 * limits, and runs each default through label_problem with the same number of discs, so the two
 * functions cannot drift apart unnoticed.
 */
#include "set_label.h"

#include <gtest/gtest.h>

namespace {

TEST(set_label, defaults_fit_their_volume_labels) {
    const struct {
        const char* folder;
        uint32_t discs;
        const char* label;
    } cases[] = {
        {"photos", 3, "PHOTOS_261221"},
        {"My Photos", 3, "MY_PHOT_261221"},  // cut to 7 so that "_2" still fits 16
        {"My Photos", 11, "MY_PHO_261221"},  // "_10" takes one more
        {"__a--b__", 1, "A_B_261221"},
        {"日本の歌", 1, "SET_261221"},  // no letter of A-Z left
        {"", 1, "SET_261221"},
        {"abcdefgh", 100000, "ABC_261221"},
    };
    for (const auto& c : cases) {
        // 100000 discs end in "_99999", 6 characters, which leaves 16 - 6 - 7 = 3 for the name:
        // "ABC".
        std::string label = default_label(c.folder, 2026, 12, 21, c.discs);
        EXPECT_EQ(label, c.label) << c.folder;
        EXPECT_EQ(label_problem(label, c.discs), "") << label;
    }
}

TEST(set_label, problems) {
    EXPECT_EQ(label_problem("HOLIDAY_2026", 22), "");
    EXPECT_EQ(label_problem("ABCDEFGHIJKLMN", 10), "");  // 14 + "_9"
    EXPECT_NE(label_problem("ABCDEFGHIJKLMN", 11), "");  // "_10" makes 17
    // 15 characters fail even for a single disc.
    EXPECT_NE(label_problem("ABCDEFGHIJKLMNO", 1), "");
    EXPECT_NE(label_problem("", 1), "");
    EXPECT_NE(label_problem("holiday", 1), "");  // lower case is not a d-character
    EXPECT_NE(label_problem("A-B", 1), "");
    EXPECT_NE(label_problem("A B", 1), "");
}

}  // namespace

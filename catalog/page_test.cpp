#include "page.h"

#include <gtest/gtest.h>

namespace {

// A name that tries to close the data's script element, or to open markup, stays inside the
// JSON string: no "<" or ">" of it reaches the page.
TEST(page, names_cannot_leave_the_data) {
    std::vector<catalog_record> records = {
        {"SET", 0, "</script><script>alert(1)</script>", 10, 0, std::string(64, 'a')},
        {"SET", 1, "a\"b\\c\nd&amp;.txt", 20, 0, std::string(64, 'b')},
        {"SET", 1, "top/inner.txt", 5, 0, std::string(64, 'c')},
        {"SET", 1, "top/other.txt", 7, 0, std::string(64, 'c')},
    };
    std::string data = page_data("SET", records, 2, {95.5, -1});
    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_NE(data.find("\\u003c/script\\u003e"), std::string::npos);
    EXPECT_NE(data.find("\"a\\\"b\\\\\\\\c\\\\x0ad\\u0026amp;.txt\""), std::string::npos) << data;
    EXPECT_NE(data.find("[\"top\",12]"), std::string::npos);  // an entry's files summed
    EXPECT_NE(data.find("{\"fill\":95.50,"), std::string::npos);
    EXPECT_NE(data.find("{\"fill\":-1.00,"), std::string::npos);
    std::string page = make_page("SET", records, 2, {95.5, -1});
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
}

TEST(page, fills_from_the_report) {
    std::string report =
        "\x83\x66\x83\x42\x83\x58\x83\x4e\x96\x87\x90\x94:3\x96\x87\r\n"
        "Disc0 100.00% 4488.000MB 0B\r\nDisc1 62.50% 2805.000MB 1683.00MB\r\n";
    std::vector<double> fills = disc_fills_of(report, 3);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_DOUBLE_EQ(fills[0], 100.0);
    EXPECT_DOUBLE_EQ(fills[1], 62.5);
    EXPECT_DOUBLE_EQ(fills[2], -1);
}

}  // namespace

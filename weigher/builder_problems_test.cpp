#include "builder_problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

disc_entry link_to(const std::string& target) {
    disc_entry e;
    e.kind = disc_kind::link;
    e.name = "l";
    e.target = target;
    return e;
}

// The edges of the link targets each builder was seen to refuse or never finish on.
TEST(BuilderProblems, LinkTargetsAtTheEdges) {
    const std::string part(200, 'p');
    struct row {
        std::string target;
        bool stops_iso;
        bool stops_udf;
    };
    const row rows[] = {
        {std::string(255, 'a'), false, false},
        {std::string(256, 'a'), true, false},              // a part over 255 bytes
        {part + "/" + part.substr(0, 141), false, false},  // 342 bytes
        {part + "/" + part.substr(0, 142), false, true},   // 343: the bridge may not finish
        {part + "/" + part + "/" + part + "/" + part + "/" + std::string(219, 'p'), false, true},
        {part + "/" + part + "/" + part + "/" + part + "/" + std::string(220, 'p'), true, false},
        {"../" + std::string(300, 'b'), true, false},
        {std::string(400, 'w'), true, true},  // neither takes it
    };
    for (const row& r : rows) {
        std::vector<disc_problem> problems;
        link_problems("top/l", link_to(r.target), problems);
        bool iso = false, udf = false;
        for (const disc_problem& p : problems) {
            EXPECT_EQ(p.name, "top/l");
            iso = iso || p.stops_iso;
            udf = udf || p.stops_udf;
        }
        EXPECT_EQ(iso, r.stops_iso) << r.target.size();
        EXPECT_EQ(udf, r.stops_udf) << r.target.size();
    }
    std::vector<disc_problem> none;
    disc_entry unknown = link_to("");
    unknown.target_known = false;
    link_problems("top/l", unknown, none);
    EXPECT_TRUE(none.empty());
}

std::vector<disc_entry> files(const std::vector<std::string>& names) {
    std::vector<disc_entry> entries;
    for (const std::string& name : names) {
        disc_entry e;
        e.name = name;
        entries.push_back(e);
    }
    return entries;
}

// Names alike in their first 64 Joliet characters stop the bridge (both are named); in UTF-8
// the 64 characters may take more bytes than 64. A name over 103 characters is a warning only.
TEST(BuilderProblems, JolietNamesAlikeAndTooLong) {
    const std::string a64(64, 'a');
    const std::string nichi = "\xe6\x97\xa5";  // three bytes, one character in UTF-8
    std::string wide64;
    for (int i = 0; i < 64; ++i) wide64 += nichi;
    struct row {
        std::vector<std::string> names;
        name_charset charset;
        size_t clashes;
        size_t warnings;
    };
    const row rows[] = {
        {{a64 + "1", a64 + "2", a64.substr(1) + "x"}, name_charset::widest, 2, 0},
        {{wide64 + "1", wide64 + "2"}, name_charset::widest, 2, 0},
        {{wide64 + "1", wide64 + "2"}, name_charset::utf8, 2, 0},
        // 30 characters alike, then different: alike in 64 bytes, not in 64 characters.
        {{wide64.substr(0, 90) + "1", wide64.substr(0, 90) + "2"}, name_charset::utf8, 0, 0},
        {{wide64.substr(0, 90) + "1", wide64.substr(0, 90) + "2"}, name_charset::widest, 2, 0},
        // In Shift-JIS the same bytes are 96 characters: the first 64 differ from nothing.
        {{wide64.substr(0, 150) + "1", wide64.substr(0, 150) + "2"}, name_charset::cp932, 2, 0},
        {{wide64.substr(0, 60) + "1", wide64.substr(0, 60) + "2"}, name_charset::cp932, 0, 0},
        {{std::string(103, 'k'), std::string(104, 'n')}, name_charset::widest, 0, 1},
        {{wide64 + wide64}, name_charset::utf8, 0, 1},  // 128 characters
        {{wide64}, name_charset::utf8, 0, 0},           // 64 characters of 192 bytes
        {{wide64 + "x"}, name_charset::widest, 0, 0},   // UTF-8: likely 65 characters
        {{std::string(110, '\xb1')}, name_charset::widest, 0, 1},
    };
    for (const row& r : rows) {
        std::vector<disc_problem> problems;
        folder_problems("f", files(r.names), r.charset, problems);
        size_t clashes = 0, warnings = 0;
        for (const disc_problem& p : problems) {
            clashes += p.stops_udf ? 1 : 0;
            warnings += !p.stops_udf && !p.stops_iso ? 1 : 0;
            EXPECT_FALSE(p.stops_iso) << p.name;
            EXPECT_EQ(p.name.substr(0, 2), "f/");
        }
        EXPECT_EQ(clashes, r.clashes) << r.names.front();
        EXPECT_EQ(warnings, r.warnings) << r.names.front();
    }
}

}  // namespace

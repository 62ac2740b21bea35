// deal with a command line it does not accept: the usage text on standard output, byte for
// byte in the console's encoding, exit status 2, and no file read or written. Also: an error
// report never waits for an answer when standard input is not a terminal.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

const char* const usage_lines_utf8 =
    "使い方: deal [オプション]\n"
    "オプション: -s  <メディアの容量>\n"
    "            -f  <大きさのリストのファイル名>\n"
    "            -c1 <分け方を出力するファイルの名前>\n"
    "            -c2 <残り容量を出力するファイルの名前>\n"
    "            -l  <組み合わせの上限>\n"
    "            -e  <無視容量>\n"
    "            -t  <計算時間>\n"
    "            -tc <試行回数>\n"
    "            -tr <許容空き容量>\n"
    "            -s  <メディアの名前>\n"
    "            -m  <セクター数と容量を出力するメディアの名前>\n"
    "メディアの名前: cd74 cd80 dvd-r dvd+r dvd-r-dl dvd+r-dl bd25 bd50 bd100 bd128\n";

// The Shift-JIS bytes of a UTF-8 text, as iconv makes them.
std::string to_sjis(const std::string& utf8) {
    e2e::scratch_folder folder;
    folder.write("utf8.txt", utf8);
    std::string command = "iconv -f UTF-8 -t CP932 '" + folder.at("utf8.txt") + "'";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        ADD_FAILURE() << "cannot run iconv";
        return "";
    }
    std::string out;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
}

std::set<std::string> entries_of(const std::string& path) {
    std::set<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return names;
    while (struct dirent* e = readdir(dir)) names.insert(e->d_name);
    closedir(dir);
    return names;
}

struct usage_case {
    const char* name;
    std::vector<std::string> args;
};

const usage_case usage_cases[] = {
    {"capital_option", {"-S", "700"}},
    {"two_dashes", {"--s", "100"}},
    {"bare_argument", {"x"}},
    {"bare_argument_after_options", {"-s", "700", "-f", "sizelist.txt", "x"}},
    {"capacity_missing", {"-s"}},
    {"capacity_zero", {"-s", "0"}},
    {"capacity_no_number", {"-s", "abc"}},
    {"unknown_medium", {"-s", "dvd-ram"}},
    {"medium_in_capitals", {"-s", "DVD-R"}},
    {"query_of_unknown_medium", {"-m", "dvd"}},
};

class deal_usage : public testing::TestWithParam<usage_case> {};

TEST_P(deal_usage, prints_the_usage_text_and_touches_nothing) {
    const std::string size_list = "10\ta.txt\r\n\r\n";
    // The Windows build always writes Shift-JIS to its console.
    const bool utf8_shown = !e2e::under_runner();
    const std::regex banner(R"(deal\.exe \([^)]*\) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|)"
                            R"(Nov|Dec) [1-9][0-9]? [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\n\n)");
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        e2e::scratch_folder folder;
        folder.write("sizelist.txt", size_list);
        std::set<std::string> before = entries_of(folder.path());

        e2e::run_result r = e2e::run_program("deal", GetParam().args, folder.path(), {locale});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "");
        size_t banner_end = r.out.find("\n\n");
        ASSERT_NE(banner_end, std::string::npos) << r.out;
        banner_end += 2;
        EXPECT_TRUE(std::regex_match(r.out.substr(0, banner_end), banner)) << r.out;
        bool utf8 = utf8_shown && std::string(locale).find("UTF-8") != std::string::npos;
        EXPECT_EQ(r.out.substr(banner_end), utf8 ? usage_lines_utf8 : to_sjis(usage_lines_utf8));

        EXPECT_EQ(entries_of(folder.path()), before);
        EXPECT_EQ(folder.read("sizelist.txt"), size_list);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, deal_usage, testing::ValuesIn(usage_cases),
                         [](const testing::TestParamInfo<usage_case>& i) { return i.param.name; });

// The error box stand-in only waits for Enter on a terminal: with standard input from
// /dev/null the report is shown and deal ends at once, with status 1.
TEST(deal_error_box, does_not_wait_without_a_terminal) {
    e2e::scratch_folder folder;
    e2e::run_result r = e2e::run_program("deal", {}, folder.path(), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_FALSE(folder.exists("c1.txt"));
    EXPECT_FALSE(folder.exists("c2.txt"));
}

}  // namespace

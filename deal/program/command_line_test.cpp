#include "program/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "model/media.h"
#include "texts.h"

namespace {

struct parse_outcome {
    bool accepted;
    deal_settings settings;
};

parse_outcome parse(std::vector<std::string> args) {
    args.insert(args.begin(), "deal");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    parse_outcome r;
    r.accepted = parse_command_line(static_cast<int>(args.size()), argv.data(), r.settings);
    // Paths point into argv, which goes away with `args`: keep copies of their texts.
    static std::deque<std::string> kept;  // a deque keeps its strings in place
    for (const char** p :
         {&r.settings.size_list_path, &r.settings.assignment_path, &r.settings.report_path}) {
        kept.emplace_back(*p);
        *p = kept.back().c_str();
    }
    return r;
}

void expect_same(const deal_settings& actual, const deal_settings& expected,
                 const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(actual.capacity, expected.capacity);
    EXPECT_EQ(actual.ignore_size, expected.ignore_size);
    EXPECT_EQ(actual.ignore_size_fixed, expected.ignore_size_fixed);
    EXPECT_EQ(actual.time_limit_ms, expected.time_limit_ms);
    EXPECT_STREQ(actual.size_list_path, expected.size_list_path);
    EXPECT_STREQ(actual.assignment_path, expected.assignment_path);
    EXPECT_STREQ(actual.report_path, expected.report_path);
    EXPECT_EQ(actual.combination_limit, expected.combination_limit);
    EXPECT_EQ(actual.trial_count, expected.trial_count);
    EXPECT_DOUBLE_EQ(actual.fill_target, expected.fill_target);
    EXPECT_EQ(actual.queried_medium, expected.queried_medium);
    EXPECT_EQ(actual.optimize_threads, expected.optimize_threads);
}

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += "[" + a + "]";
    return s;
}

struct accepted_case {
    std::vector<std::string> args;
    std::function<void(deal_settings&)> change;  // what the options do to the defaults
};

const std::vector<accepted_case>& accepted_cases() {
    static const std::vector<accepted_case> cases = {
        {{}, [](deal_settings&) {}},
        {{"-s", "700"}, [](deal_settings& s) { s.capacity = 700; }},
        {{"-s", "700", "-s", "650"}, [](deal_settings& s) { s.capacity = 650; }},
        {{"-s", "-1"}, [](deal_settings& s) { s.capacity = -1; }},
        {{"-s", " 12x"}, [](deal_settings& s) { s.capacity = 12; }},
        {{"-s", "8547991552"}, [](deal_settings& s) { s.capacity = 8547991552; }},
        // A medium's name: its sectors less the volume's room, in bytes.
        {{"-s", "cd74"},
         [](deal_settings& s) { s.capacity = (333000 - volume_room_sectors) * 2048; }},
        {{"-s", "dvd-r"},
         [](deal_settings& s) { s.capacity = (2298496 - volume_room_sectors) * 2048; }},
        {{"-s", "dvd+r"},
         [](deal_settings& s) { s.capacity = (2295104 - volume_room_sectors) * 2048; }},
        {{"-s", "dvd-r-dl"},
         [](deal_settings& s) { s.capacity = (4171712 - volume_room_sectors) * 2048; }},
        {{"-s", "bd128"},
         [](deal_settings& s) { s.capacity = (62500864 - volume_room_sectors) * 2048; }},
        {{"-s", "bd25", "-s", "700"}, [](deal_settings& s) { s.capacity = 700; }},
        {{"-s", "700", "-s", "bd25"},
         [](deal_settings& s) { s.capacity = (12219392 - volume_room_sectors) * 2048; }},
        {{"-m", "dvd+r-dl"}, [](deal_settings& s) { s.queried_medium = find_medium("dvd+r-dl"); }},
        {{"-m", "cd80", "-s", "bd50"},
         [](deal_settings& s) {
             s.queried_medium = find_medium("cd80");
             s.capacity = (24438784 - volume_room_sectors) * 2048;
         }},
        {{"-f", "list.txt"}, [](deal_settings& s) { s.size_list_path = "list.txt"; }},
        {{"-f", "-s"}, [](deal_settings& s) { s.size_list_path = "-s"; }},
        {{"-f", ""}, [](deal_settings& s) { s.size_list_path = ""; }},
        {{"-c1", "a.txt", "-c2", "b.txt"},
         [](deal_settings& s) {
             s.assignment_path = "a.txt";
             s.report_path = "b.txt";
         }},
        {{"-c1", "a", "-c1", "b"}, [](deal_settings& s) { s.assignment_path = "b"; }},
        {{"-l", "100"}, [](deal_settings& s) { s.combination_limit = 100; }},
        {{"-l", "-1"}, [](deal_settings& s) { s.combination_limit = 0xFFFFFFFFu; }},
        {{"-e", "auto"}, [](deal_settings& s) { s.ignore_size_fixed = 0; }},
        {{"-e", "1000", "-e", "auto"},
         [](deal_settings& s) {
             s.ignore_size = 1000;
             s.ignore_size_fixed = 0;
         }},
        {{"-e", "AUTO"}, [](deal_settings&) {}},
        {{"-e", "auto", "-e", "AUTO"}, [](deal_settings&) {}},
        {{"-e", "1000"}, [](deal_settings& s) { s.ignore_size = 1000; }},
        {{"-e", "-5"}, [](deal_settings& s) { s.ignore_size = -5; }},
        {{"-t", "0"}, [](deal_settings& s) { s.time_limit_ms = 0; }},
        {{"-t", "2"}, [](deal_settings& s) { s.time_limit_ms = 2000; }},
        {{"-t", "abc"}, [](deal_settings& s) { s.time_limit_ms = 0; }},
        {{"-t", "-3"}, [](deal_settings& s) { s.time_limit_ms = -3000; }},
        // 2147484 s is beyond the 32-bit milliseconds: the product wraps.
        {{"-t", "2147484"}, [](deal_settings& s) { s.time_limit_ms = -2147483296; }},
        {{"-tc", "-1"}, [](deal_settings& s) { s.trial_count = 0; }},
        {{"-tc", "0"}, [](deal_settings& s) { s.trial_count = 1; }},
        {{"-tc", "4"}, [](deal_settings& s) { s.trial_count = 5; }},
        {{"-tc", "2147483647"}, [](deal_settings& s) { s.trial_count = 2147483648u; }},
        {{"-tr", "0.5"}, [](deal_settings& s) { s.fill_target = 99.5; }},
        {{"-tr", "0"}, [](deal_settings& s) { s.fill_target = 100.0; }},
        {{"-tr", "0.1"}, [](deal_settings& s) { s.fill_target = 99.9; }},
        {{"-o", "0"}, [](deal_settings& s) { s.optimize_threads = 0; }},
        {{"-o", "8"}, [](deal_settings& s) { s.optimize_threads = 8; }},
        {{"-o", "all"}, [](deal_settings& s) { s.optimize_threads = 0; }},
        {{"-s", "650", "-f", "l", "-c1", "x", "-c2", "y", "-l", "9", "-e", "3", "-t", "1", "-tc",
          "2", "-tr", "1"},
         [](deal_settings& s) {
             s.capacity = 650;
             s.size_list_path = "l";
             s.assignment_path = "x";
             s.report_path = "y";
             s.combination_limit = 9;
             s.ignore_size = 3;
             s.time_limit_ms = 1000;
             s.trial_count = 3;
             s.fill_target = 99.0;
         }},
    };
    return cases;
}

TEST(CommandLine, AcceptedOptionsSetTheirFields) {
    for (const accepted_case& c : accepted_cases()) {
        parse_outcome r = parse(c.args);
        deal_settings expected;
        c.change(expected);
        EXPECT_TRUE(r.accepted) << joined(c.args);
        expect_same(r.settings, expected, joined(c.args));
    }
}

// Every one of these shows the usage text.
const std::vector<std::vector<std::string>> refused_cases = {
    {"x"},
    {"sizelist.txt"},
    {""},
    {"-"},
    {"-S", "700"},
    {"--s", "100"},
    {"-s"},
    {"-s", "0"},
    {"-s", "abc"},
    {"-s", "-0"},
    {"-f"},
    {"-tr"},
    {"-o"},
    {"-o", "-1"},
    {"-O", "0"},
    {"-s", "700", "x"},
    {"-s", "700", "-f", "list.txt", "bare"},
    {"-x", "-s", "700"},
    {"-sx", "1"},
    {"-E", "auto"},
    {"/s", "700"},
    // Names are compared whole and in lower case; anything else is read as a number.
    {"-s", "DVD-R"},
    {"-s", "dvd-r "},
    {"-s", " dvd-r"},
    {"-s", "dvd"},
    {"-s", "bd"},
    {"-s", "cd80x"},
    {"-m"},
    {"-m", ""},
    {"-m", "CD80"},
    {"-m", "700"},
    {"-m", "dvd-r", "x"},
};

TEST(CommandLine, RefusedCommandLinesRequestTheUsageText) {
    for (const std::vector<std::string>& args : refused_cases) {
        EXPECT_FALSE(parse(args).accepted) << joined(args);
    }
}

// A bad argument does not stop examination: the options after it still take effect.
TEST(CommandLine, ExaminationGoesOnAfterAnUnknownArgument) {
    parse_outcome r = parse({"bare", "-s", "650", "-Q", "-tc", "4"});
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.settings.capacity, 650);
    EXPECT_EQ(r.settings.trial_count, 5u);
}

// A capacity of 0 or a missing value ends examination: nothing after it is applied.
TEST(CommandLine, ExaminationEndsAtZeroCapacityOrMissingValue) {
    parse_outcome zero = parse({"-s", "0", "-tc", "4"});
    EXPECT_FALSE(zero.accepted);
    EXPECT_EQ(zero.settings.capacity, 0);  // stored before the test
    EXPECT_EQ(zero.settings.trial_count, 1u);

    parse_outcome missing = parse({"-tc", "4", "-s"});
    EXPECT_FALSE(missing.accepted);
    EXPECT_EQ(missing.settings.trial_count, 5u);
    EXPECT_EQ(missing.settings.capacity, deal_settings().capacity);
}

TEST(CommandLine, PathsPointIntoTheArguments) {
    std::string program = "deal", option = "-f", path = "my list.txt";
    char* argv[] = {&program[0], &option[0], &path[0], nullptr};
    deal_settings s;
    ASSERT_TRUE(parse_command_line(3, argv, s));
    EXPECT_EQ(s.size_list_path, argv[2]);
}

TEST(UsageBanner, NormalisesThePaddedDay) {
    EXPECT_EQ(usage_banner("Mar  5 2024", "09:03:07"), "deal.exe () Mar 5 2024 09:03:07\n\n");
    EXPECT_EQ(usage_banner("Dec 25 2023", "23:59:00"), "deal.exe () Dec 25 2023 23:59:00\n\n");
}

TEST(UsageText, BannerThenTheFixedLinesInEitherForm) {
    const std::regex banner(R"(deal\.exe \(\) [A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} )"
                            R"([0-9]{2}:[0-9]{2}:[0-9]{2}\n\n)");
    const texts::fixed_text* lines[] = {
        &texts::usage_line_2,      &texts::usage_line_3,      &texts::usage_line_4,
        &texts::usage_line_5,      &texts::usage_line_6,      &texts::usage_line_7,
        &texts::usage_line_8,      &texts::usage_line_9,      &texts::usage_line_10,
        &texts::usage_line_11,     &texts::usage_medium_line, &texts::usage_query_line,
        &texts::usage_line_optimize};
    for (bool utf8 : {false, true}) {
        std::string text = usage_text(utf8);
        size_t banner_end = text.find("\n\n") + 2;
        EXPECT_TRUE(std::regex_match(text.substr(0, banner_end), banner)) << text;
        std::string rest;
        for (const texts::fixed_text* line : lines) rest += utf8 ? line->utf8 : line->sjis;
        rest += texts::for_console(texts::usage_media_list, utf8);
        rest += " cd74 cd80 dvd-r dvd+r dvd-r-dl dvd+r-dl bd25 bd50 bd100 bd128\n";
        EXPECT_EQ(text.substr(banner_end), rest) << "utf8=" << utf8;
    }
}

// The fixed lines as users see them: the option names line up under the "-s" of line 3.
TEST(UsageText, Utf8LinesReadAsShown) {
    std::string text = usage_text(true);
    std::string rest = text.substr(text.find("\n\n") + 2);
    EXPECT_EQ(rest,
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
              "            -o  <最適化のスレッド数>\n"
              "メディアの名前: cd74 cd80 dvd-r dvd+r dvd-r-dl dvd+r-dl bd25 bd50 bd100 bd128\n");
}

}  // namespace

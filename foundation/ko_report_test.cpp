/*
 * Compares both report layouts with exact texts in Shift-JIS and UTF-8, and again with English
 * chosen as the language. The Shift-JIS expectations are spelled as hex escapes, since this source
 * holds its Japanese text as UTF-8. The deal layout runs through a table, each row in both
 * encodings; the chosen language is state shared through texts, so the test that changes it has to
 * change it back.
 */
#include "ko_report.h"

#include <gtest/gtest.h>

#include <string>

#include "texts.h"

namespace {

struct report_case {
    const char* label;
    ko_error error;
    const char* sjis_text;  // the text (deal) or the caption (the other programs), Shift-JIS
    const char* utf8_text;  // the same on a UTF-8 console
};

// A hex escape takes in every hex digit that follows, so the literals are split before the line
// number: \x82\xcc followed directly by 189 would read as one overlong escape. The rows reach each
// branch of deal_report: a message, code 1, and other codes, where -1 is printed as unsigned and
// gives 4294967295.
const report_case deal_cases[] = {
    {"message", ko_error(texts::size_list_open.sjis, "deal", 189),
     "\"deal\"\x82\xcc"
     "189\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\n\n"
     "sizelist\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
     "\"deal\"の189行目でエラーが発生\n\nsizelistを開けなかった"},
    {"no storage", ko_error(1, "ko_array", 35),
     "\"ko_array\"\x82\xcc"
     "35\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\n\n"
     "\x83\x81\x83\x82\x83\x8a\x81[\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2",
     "\"ko_array\"の35行目でエラーが発生\n\nメモリーが足りない"},
    {"other code", ko_error(7, "deal", 248),
     "\"deal\"\x82\xcc"
     "248\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\n\n"
     "\x82\xbb\x82\xcc\x91\xbc\x82\xcc\x83G\x83\x89\x81[(7)",
     "\"deal\"の248行目でエラーが発生\n\nその他のエラー(7)"},
    {"negative code", ko_error(-1, "deal", 1),
     "\"deal\"\x82\xcc"
     "1\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\n\n"
     "\x82\xbb\x82\xcc\x91\xbc\x82\xcc\x83G\x83\x89\x81[(4294967295)",
     "\"deal\"の1行目でエラーが発生\n\nその他のエラー(4294967295)"},
    // A message that is none of the fixed texts is shown as its bytes.
    {"unknown message", ko_error("plain", "deal", 4294967295u),
     "\"deal\"\x82\xcc"
     "4294967295\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6"
     "\n\nplain",
     "\"deal\"の4294967295行目でエラーが発生\n\nplain"},
};

// Both runs of a row use the same error object, with its message as stored; the encoding is
// decided only when the report is made.
TEST(DealReport, LocationLineEmptyLineThenDetail) {
    for (const report_case& c : deal_cases) {
        SCOPED_TRACE(c.label);
        report_texts sjis = deal_report(c.error, false);
        EXPECT_EQ(sjis.caption, "\x83G\x83\x89\x81[");
        EXPECT_EQ(sjis.text, c.sjis_text);
        report_texts utf8 = deal_report(c.error, true);
        EXPECT_EQ(utf8.caption, "エラー");
        EXPECT_EQ(utf8.text, c.utf8_text);
    }
}

TEST(ToolReport, MessageAsTextLocationInCaption) {
    // This layout has no words for a code: code 1, which deal reports as a lack of memory, leaves
    // the text empty here.
    report_texts code_only = tool_report(ko_error(1, "ko_string", 19), false);
    EXPECT_EQ(code_only.caption, "Error at \"ko_string\" line 19.");
    EXPECT_EQ(code_only.text, "");

    const ko_error c1(texts::c1_open.sjis, "movegen", 15);
    report_texts sjis = tool_report(c1, false);
    EXPECT_EQ(sjis.caption, "Error at \"movegen\" line 15.");
    EXPECT_EQ(sjis.text, "c1\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2");
    report_texts utf8 = tool_report(c1, true);
    EXPECT_EQ(utf8.caption, "Error at \"movegen\" line 15.");
    EXPECT_EQ(utf8.text, "c1を開けない");
}

}  // namespace

namespace {

// Where the console speaks English, both layouts show the English forms; a message outside
// the table and the numbers stay as they are.
TEST(Report, EnglishConsoleShowsTheEnglishForms) {
    texts::choose_language(texts::language::english);
    report_texts deal = deal_report(ko_error(texts::too_large.sjis, "deal", 248), true);
    // The utf8 flag is false here and true in the other four: the English form is expected either
    // way.
    report_texts code = deal_report(ko_error(7, "deal", 1), false);
    report_texts memory = deal_report(ko_error(1, "ko_array", 35), true);
    report_texts tool = tool_report(ko_error(texts::c1_open.sjis, "movegen", 15), true);
    report_texts plain = tool_report(ko_error("plain", "movegen", 15), true);
    // The reports hold their own strings, so the language can go back before the checks; tests
    // that run later expect Japanese.
    texts::choose_language(texts::language::japanese);

    EXPECT_EQ(deal.caption, "Error");
    EXPECT_EQ(deal.text, std::string("Error at \"deal\" line 248.\n\n") +
                             texts::english_form(texts::too_large));
    // Spelled out in full, unlike the texts taken from english_form, because the 7 has to appear
    // in place of the pattern's number.
    EXPECT_EQ(code.text,
              "Error at \"deal\" line 1.\n\nUnexpected error (7). Run the program again; "
              "if it recurs, report it.");
    EXPECT_EQ(memory.text, std::string("Error at \"ko_array\" line 35.\n\n") +
                               texts::english_form(texts::not_enough_memory));
    EXPECT_EQ(tool.caption, "Error at \"movegen\" line 15.");
    EXPECT_EQ(tool.text, texts::english_form(texts::c1_open));
    EXPECT_EQ(plain.text, "plain");
}

}  // namespace

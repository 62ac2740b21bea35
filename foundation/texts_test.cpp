#include "texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The Shift-JIS bytes of every fixed text must be exactly what iconv makes of its UTF-8 form.
TEST(Texts, ShiftJisFormMatchesIconv) {
    for (size_t i = 0; i < texts::all_count; ++i) {
        const texts::fixed_text& t = *texts::all[i];
        // One file per process: several test runs may share the temporary folder.
        std::string path = testing::TempDir() + "text_utf8_" + std::to_string(getpid()) + ".txt";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(t.utf8, f);
        std::fclose(f);
        std::string command = "iconv -f UTF-8 -t CP932 '" + path + "'";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string converted;
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) converted.append(chunk, n);
        ASSERT_EQ(pclose(p), 0) << t.utf8;
        EXPECT_EQ(converted, std::string(t.sjis)) << t.utf8;
        std::remove(path.c_str());
    }
}

namespace {

// The printf conversions of a text, in order ("%s%u"); "%%" is no conversion.
std::string conversions_of(const char* text) {
    std::string found;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        found += '%';
        while (p[1] != '\0' &&
               std::string("diouxXscpfeEgGl.0123456789-").find(p[1]) != std::string::npos) {
            found += *++p;
            if (std::string("diouxXscpfeEgG").find(*p) != std::string::npos)
                break;
        }
    }
    return found;
}

// Restores the language the tests run with, whatever a test chose.
struct language_scope {
    explicit language_scope(texts::language l) { texts::choose_language(l); }
    ~language_scope() { texts::choose_language(texts::language::japanese); }
};

}  // namespace

// Every fixed text has an English form: plain ASCII (any console shows it), ending in a line
// feed exactly where the Japanese one does, with the same conversions in the same order, so that
// the same printf arguments fit both.
TEST(Texts, EveryTextHasAMatchingEnglishForm) {
    for (size_t i = 0; i < texts::all_count; ++i) {
        const texts::fixed_text& t = *texts::all[i];
        SCOPED_TRACE(t.utf8);
        const char* english = texts::english_form(t);
        ASSERT_NE(english, nullptr);
        std::string e(english), j(t.utf8);
        ASSERT_FALSE(e.empty());
        for (unsigned char c : e) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << e;
        EXPECT_EQ(conversions_of(english), conversions_of(t.utf8));
        EXPECT_EQ(e.size() - e.find_last_not_of('\n') - 1, j.size() - j.find_last_not_of('\n') - 1)
            << e;
    }
}

TEST(Texts, ConsoleFormFollowsTheChosenLanguage) {
    {
        language_scope english(texts::language::english);
        EXPECT_STREQ(texts::for_console(texts::c1_open, true), texts::english_form(texts::c1_open));
        EXPECT_STREQ(texts::for_console(texts::c1_open, false),
                     texts::english_form(texts::c1_open));
        // Errors carry the Shift-JIS bytes: their console form is found by them.
        EXPECT_STREQ(texts::console_form_of(texts::too_large.sjis, false),
                     texts::english_form(texts::too_large));
        EXPECT_STREQ(texts::console_form_of("plain", true), "plain");
    }
    EXPECT_STREQ(texts::for_console(texts::c1_open, true), texts::c1_open.utf8);
    EXPECT_STREQ(texts::for_console(texts::c1_open, false), texts::c1_open.sjis);
    EXPECT_STREQ(texts::console_form_of(texts::too_large.sjis, true), texts::too_large.utf8);
    EXPECT_STREQ(texts::console_form_of(texts::too_large.sjis, false), texts::too_large.sjis);
}

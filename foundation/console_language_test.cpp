/*
 * Runs tables of locale variables and Windows language ids through the functions that decide the
 * console language. These are pure functions of their arguments, so the tests neither read the
 * real environment nor change the language chosen for the process.
 */
#include "console_language.h"

#include <gtest/gtest.h>

namespace {

// The character set and the language are expected separately, because different variables can
// decide them and a UTF-8 locale may still give Japanese.
struct locale_case {
    const char* label;
    texts::locale_variables v;  // LC_ALL, LC_CTYPE, LC_MESSAGES, LANG
    bool utf8;
    texts::language expected;
};

const texts::language ja = texts::language::japanese;
const texts::language en = texts::language::english;

// Two rows show the split. With LC_CTYPE "C" and the rest en_US.UTF-8 the character set fails, so
// the English messages never count. With LC_CTYPE en_US.UTF-8 alone the character set passes, but
// no variable names a message language and the result is Japanese.
const locale_case locale_cases[] = {
    {"nothing set: the C locale", {nullptr, nullptr, nullptr, nullptr}, false, ja},
    {"C", {"C", nullptr, nullptr, nullptr}, false, ja},
    {"POSIX", {nullptr, nullptr, nullptr, "POSIX"}, false, ja},
    {"C.UTF-8 stays Japanese", {nullptr, nullptr, nullptr, "C.UTF-8"}, true, ja},
    {"C.utf8 stays Japanese", {"C.utf8", nullptr, nullptr, nullptr}, true, ja},
    {"Japanese UTF-8", {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, true, ja},
    {"Japanese Shift-JIS", {nullptr, nullptr, nullptr, "ja_JP.SJIS"}, false, ja},
    {"Japanese alias", {nullptr, nullptr, nullptr, "japanese.utf8"}, true, ja},
    {"English UTF-8", {nullptr, nullptr, nullptr, "en_US.UTF-8"}, true, en},
    {"German utf8", {nullptr, nullptr, nullptr, "de_DE.utf8"}, true, en},
    {"language without territory", {nullptr, nullptr, nullptr, "fr.UTF-8"}, true, en},
    {"modifier", {nullptr, nullptr, nullptr, "sr_RS.UTF-8@latin"}, true, en},
    // English only on a UTF-8 console.
    {"English Latin-1", {nullptr, nullptr, nullptr, "en_US.ISO-8859-1"}, false, ja},
    {"English without charset", {nullptr, nullptr, nullptr, "en_US"}, false, ja},
    // LC_ALL overrides everything, then LC_MESSAGES (messages) and LC_CTYPE (charset), then LANG.
    {"LC_ALL=C over LANG", {"C", nullptr, nullptr, "en_US.UTF-8"}, false, ja},
    {"LC_ALL Japanese over LC_MESSAGES",
     {"ja_JP.UTF-8", nullptr, "en_US.UTF-8", nullptr},
     true,
     ja},
    {"LC_ALL English over LANG", {"en_GB.UTF-8", nullptr, nullptr, "ja_JP.UTF-8"}, true, en},
    {"LC_MESSAGES over LANG", {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8"}, true, en},
    {"LC_MESSAGES=ja over LANG", {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8"}, true, ja},
    {"LC_CTYPE picks the charset", {nullptr, "C", "en_US.UTF-8", "en_US.UTF-8"}, false, ja},
    {"LC_CTYPE alone: messages in C", {nullptr, "en_US.UTF-8", nullptr, nullptr}, true, ja},
    {"empty LC_ALL counts as unset", {"", nullptr, nullptr, "en_US.UTF-8"}, true, en},
    {"empty LC_MESSAGES counts as unset", {nullptr, nullptr, "", "ja_JP.UTF-8"}, true, ja},
};

TEST(ConsoleLanguage, FollowsTheLocaleVariablesInTheirPrecedence) {
    for (const locale_case& c : locale_cases) {
        // Adds the row's label to a failure message, which would otherwise not say which row
        // failed.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(texts::locale_is_utf8(c.v), c.utf8);
        EXPECT_EQ(texts::language_of_locale(c.v), c.expected);
    }
}

// Only the low 10 bits may decide: 0x0411 and 0x0011 both reduce to 0x011, while 0x0809 reduces to
// 0x009 and 0x0804 to 0x004.
TEST(ConsoleLanguage, WindowsFollowsThePrimaryUiLanguage) {
    const struct {
        uint16_t id;
        texts::language expected;
    } cases[] = {
        {0x0411, ja},  // ja-JP
        {0x0011, ja},  // Japanese, no sub-language
        {0x0409, en},  // en-US
        {0x0809, en},  // en-GB
        {0x0407, en},  // de-DE
        {0x0804, en},  // zh-CN: not Japanese
        {0x0000, en},  // neutral
    };
    // The id is printed in decimal on a failure, so 0x0409 shows as 1033.
    for (const auto& c : cases) EXPECT_EQ(texts::language_of_ui(c.id), c.expected) << c.id;
}

}  // namespace

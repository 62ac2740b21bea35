/*
 * Keeps the console language of the process and works out which one a locale or a Windows language
 * id calls for. The deciding functions only return a language; it takes effect when the caller
 * passes it to choose_language.
 */
#include "console_language.h"

#include <string>

namespace texts {

namespace {

language chosen = language::japanese;

const char* first_set(const char* a, const char* b, const char* c) {
    for (const char* value : {a, b, c}) {
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}

// Changes ASCII letters only, by hand, so the result does not depend on the C library's current
// locale.
std::string lower(const char* text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The language part of a locale name: "ja" of "ja_JP.UTF-8", "c" of "C.UTF-8".
std::string language_part(const char* locale) {
    std::string name = lower(locale);
    // Without a separator find_first_of gives npos, and substr then keeps the whole name, as for
    // "posix".
    return name.substr(0, name.find_first_of("_.@"));
}

}  // namespace

void choose_language(language l) {
    chosen = l;
}

language chosen_language() {
    return chosen;
}

bool locale_is_utf8(const locale_variables& v) {
    const char* value = first_set(v.lc_all, v.lc_ctype, v.lang);
    if (value == nullptr)
        return false;
    std::string name = lower(value);
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

language language_of_locale(const locale_variables& v) {
    // The character set is tested first: "en_US" alone names no UTF-8 and gives Japanese.
    if (!locale_is_utf8(v))
        return language::japanese;
    const char* messages = first_set(v.lc_all, v.lc_messages, v.lang);
    if (messages == nullptr)
        return language::japanese;  // no variable: the C locale
    std::string part = language_part(messages);
    if (part == "c" || part == "posix" || part == "ja" || part == "japanese")
        return language::japanese;
    return language::english;
}

language language_of_ui(uint16_t language_id) {
    const uint16_t primary_japanese = 0x11;  // LANG_JAPANESE; the low 10 bits are the primary
    // For example 0x0411 & 0x3ff is 0x011, Japanese; 0x0409 gives 0x009, English.
    return (language_id & 0x3ff) == primary_japanese ? language::japanese : language::english;
}

}  // namespace texts

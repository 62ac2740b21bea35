// Which language the programs speak on the console: Japanese (the texts as they have always
// been, in Shift-JIS or UTF-8) or English. The platform layer decides once at start, from the
// locale's variables or the user's interface language; the texts' look-ups follow the choice.
// Files never depend on it.
#pragma once

#include <cstdint>

namespace texts {

enum class language { japanese, english };

// Set once by platform::init_console, before any text is shown; Japanese until then.
void choose_language(language l);
language chosen_language();

// The locale's variables as the process got them; null or empty for a variable not set.
struct locale_variables {
    const char* lc_all;
    const char* lc_ctype;
    const char* lc_messages;
    const char* lang;
};

// True when the locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty decides.
bool locale_is_utf8(const locale_variables& v);

// English when the console is UTF-8 and the language of messages (the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty) is neither Japanese nor the C or POSIX
// locale; Japanese otherwise, so those locales keep the texts they always had.
language language_of_locale(const locale_variables& v);

// Windows: English unless the primary language of the user's interface language is Japanese.
language language_of_ui(uint16_t language_id);

}  // namespace texts

#include "name_pattern.h"

namespace {

// Matches the bracket at `p` (just after its "[") against `c`. Answers the byte after the "]",
// or null when the bracket is not closed; `matched` says whether `c` is in it.
const char* match_bracket(const char* p, unsigned char c, bool& matched) {
    bool negated = *p == '!' || *p == '^';
    if (negated)
        ++p;
    bool in = false;
    // A "]" right after the "[" (or its "!") is one of the listed bytes.
    for (bool first = true; first || *p != ']'; first = false) {
        if (*p == '\0')
            return nullptr;
        unsigned char low = static_cast<unsigned char>(*p);
        unsigned char high = low;
        if (p[1] == '-' && p[2] != ']' && p[2] != '\0') {
            high = static_cast<unsigned char>(p[2]);
            p += 2;
        }
        if (low <= c && c <= high)
            in = true;
        ++p;
    }
    matched = in != negated;
    return p + 1;
}

}  // namespace

// Walks both texts once; a "*" remembers where to resume, so that a failed match after it
// retries with the star taking one byte more (no recursion, linear in most cases).
bool name_matches(const char* pattern, const char* name) {
    const char* p = pattern;
    const char* n = name;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n != '\0') {
        if (*p == '*') {
            star = ++p;
            resume = n;
            continue;
        }
        const char* next = nullptr;
        if (*p == '?') {
            next = p + 1;
        } else if (*p == '[') {
            bool in = false;
            const char* after = match_bracket(p + 1, static_cast<unsigned char>(*n), in);
            if (after == nullptr)
                next = *n == '[' ? p + 1 : nullptr;  // an unclosed "[" is itself
            else if (in)
                next = after;
        } else if (*p != '\0' && *p == *n) {
            next = p + 1;
        }
        if (next != nullptr) {
            p = next;
            ++n;
        } else if (star != nullptr) {
            p = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

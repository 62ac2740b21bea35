#include "name_charset.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool high(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// Whether the bytes are well-formed UTF-8 (each lead byte followed by its continuations).
bool valid_utf8(const std::string& name) {
    for (size_t i = 0; i < name.size();) {
        unsigned char b = static_cast<unsigned char>(name[i]);
        size_t follow = 0;
        if (b >= 0xC2 && b <= 0xDF)
            follow = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            follow = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            follow = 3;
        else if (b >= 0x80)
            return false;
        if (i + follow >= name.size())
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

}  // namespace

name_charset charset_named(const std::string& name) {
    std::string n = lower(name);
    if (n == "utf-8" || n == "utf8")
        return name_charset::utf8;
    if (n == "cp932" || n == "sjis" || n == "shift_jis" || n == "shift-jis" || n == "ms932")
        return name_charset::cp932;
    if (n == "iso8859-1" || n == "iso-8859-1" || n == "latin1")
        return name_charset::latin1;
    return name_charset::one_byte;
}

// The Joliet characters are the likely count, for naming names Joliet cuts; the sizes take each
// byte for a character there, the most a name can take in any charset.
name_form form_of(const std::string& name, name_charset charset) {
    int64_t bytes = static_cast<int64_t>(name.size());
    bool any_high = std::any_of(name.begin(), name.end(), high);
    name_form f;
    switch (charset) {
        case name_charset::widest:
            // Its characters likely as a UTF-8 locale reads them, where they are UTF-8.
            f.characters = valid_utf8(name) ? form_of(name, name_charset::utf8).characters : bytes;
            f.udf_bytes = any_high ? 2 * bytes : bytes;
            break;
        case name_charset::one_byte:
            f.characters = bytes;
            f.udf_bytes = any_high ? 2 * bytes : bytes;
            break;
        case name_charset::latin1:
            f.characters = bytes;
            f.udf_bytes = bytes;
            break;
        case name_charset::cp932: {
            for (size_t i = 0; i < name.size(); ++i) {
                unsigned char b = static_cast<unsigned char>(name[i]);
                bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
                if (lead && i + 1 < name.size())
                    ++i;
                ++f.characters;
            }
            f.udf_bytes = any_high ? 2 * f.characters : f.characters;
            break;
        }
        case name_charset::utf8: {
            // A byte that does not continue a sequence starts a character; a lead of 0xC4 or
            // more starts one above U+00FF. A name of other bytes is refused by the builder
            // in a UTF-8 locale, taken byte for byte in the C locale: the larger form counts.
            bool wide = false;
            int64_t characters = 0;
            for (char c : name) {
                unsigned char b = static_cast<unsigned char>(c);
                if ((b & 0xC0) != 0x80)
                    ++characters;
                wide = wide || b >= 0xC4;
                if (b >= 0xF0)
                    ++f.characters;  // a character beyond U+FFFF takes two UCS-2 units
            }
            f.characters += characters;
            f.udf_bytes = std::max(bytes, wide ? 2 * characters : 0);
            break;
        }
    }
    return f;
}

#include "entry_names.h"

namespace {

// First byte of a Shift-JIS double-byte character: the next byte belongs to it.
bool is_sjis_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

// Second byte of a Shift-JIS double-byte character. "/" is never one, so a lead byte before it
// does not hide it.
bool is_sjis_trail(unsigned char c) {
    return c >= 0x40 && c <= 0xfc && c != 0x7f;
}

}  // namespace

bool has_path_separator(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\')
            return true;
        if (is_sjis_lead(c) && i + 1 < name.size() &&
            is_sjis_trail(static_cast<unsigned char>(name[i + 1]))) {
            ++i;
        }
    }
    return false;
}

bool is_script_safe_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.find_first_of(std::string("\"\r\0", 3)) != std::string::npos)
        return false;
    return !has_path_separator(name);
}

namespace {

// Bytes that read as UTF-8 throughout. In such a name a "\" is always itself: UTF-8 puts no
// byte below 0x80 inside a character.
bool is_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t more = c < 0x80 ? 0 : c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : 3;
        if (c >= 0x80 && (c < 0xc2 || c > 0xf4))
            return false;
        if (i + more >= text.size() && more > 0)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        }
        i += more + 1;
    }
    return true;
}

}  // namespace

std::vector<std::string> script_path_parts(const std::string& text) {
    bool utf8 = is_utf8(text);
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            parts.emplace_back();
            continue;
        }
        parts.back() += text[i];
        if (!utf8 && is_sjis_lead(c) && i + 1 < text.size() &&
            is_sjis_trail(static_cast<unsigned char>(text[i + 1]))) {
            parts.back() += text[++i];
        }
    }
    return parts;
}

std::string path_with_backslashes(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '/')
            c = '\\';
    }
    return out;
}

std::vector<std::string> path_parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (parts.size() == 1)
        return is_script_safe_name(path) ? parts : std::vector<std::string>();
    // The scripts write these parts joined by "\", which must read back as the same parts.
    for (const std::string& part : parts) {
        if (!is_script_safe_name(part) || part.find(':') != std::string::npos ||
            script_path_parts(part).size() != 1)
            return {};
    }
    if (script_path_parts(path_with_backslashes(path)) != parts)
        return {};
    return parts;
}

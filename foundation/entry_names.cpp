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
    for (const std::string& part : parts) {
        if (!is_script_safe_name(part) || (parts.size() > 1 && part.find(':') != std::string::npos))
            return {};
    }
    return parts;
}

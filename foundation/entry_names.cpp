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

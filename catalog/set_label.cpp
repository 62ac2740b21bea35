/*
 * Checks a set's label and builds a default one, both measured against the 16 characters that the
 * label, "_" and the last disc number may fill together.
 */
#include "set_label.h"

#include <cstdio>

namespace {

bool is_d_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Characters of "_N" for the set's last disc number.
size_t suffix_length(uint32_t discs) {
    uint32_t last = discs > 0 ? discs - 1 : 0;
    return 1 + std::to_string(last).size();
}

}  // namespace

std::string label_problem(const std::string& label, uint32_t discs) {
    if (label.empty())
        return "a label needs at least one character";
    for (char c : label) {
        if (!is_d_character(c))
            return "a label holds only A-Z, 0-9 and _ (what a volume label can hold)";
    }
    if (label.size() > longest_label)
        return "a label has at most 14 characters";
    // Reached only with 11 or more discs, as 14 characters and "_9" make just 16, so discs - 1
    // cannot wrap here.
    if (label.size() + suffix_length(discs) > 16)
        return "with the disc number (LABEL_" + std::to_string(discs - 1) +
               ") the volume label would be longer than 16 characters";
    return "";
}

std::string default_label(const std::string& folder, int year, int month, int day, uint32_t discs) {
    std::string name;
    for (char c : folder) {
        char up = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        // An underscore takes the other branch, so runs collapse and none leads: "__a--b__" gives
        // "A_B_".
        if (is_d_character(up) && up != '_')
            name += up;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    char date[16];
    std::snprintf(date, sizeof date, "_%02d%02d%02d", year % 100, month, day);
    size_t room = 16 - suffix_length(discs) - 7;
    // For 3 discs room is 16 - 2 - 7 = 7. The cut can end on a "_", so trailing ones go
    // afterwards.
    if (name.size() > room)
        name.resize(room);
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.empty())
        name = "SET";
    return name + date;
}

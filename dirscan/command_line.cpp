#include "command_line.h"

#include <cstring>

#include "name_pattern.h"
#include "platform.h"
#include "texts.h"

bool parse_dirscan_options(int argc, char** argv, dirscan_options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-x") != 0 || i + 1 >= argc)
            return false;
        options.excluded.push_back(argv[++i]);
    }
    return true;
}

void print_dirscan_usage(std::FILE* out) {
    std::fputs(texts::for_console(texts::dirscan_usage, platform::console_is_utf8()), out);
    std::fflush(out);
}

void leave_out_matching(ko_array<ko_string>& names, const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return;
    ko_array<ko_string> kept;
    for (uint32_t i = 0; i < names.count(); ++i) {
        bool matched = false;
        for (const std::string& p : patterns)
            matched = matched || name_matches(p.c_str(), names[i].text());
        if (!matched)
            kept.append(names[i]);
    }
    names = kept;
}

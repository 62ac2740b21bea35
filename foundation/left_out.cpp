/*
 * Reads name patterns, one to a line, from the file at left_out_path and tells whether a name
 * matches at least one of them. A file that cannot be opened gives an empty list, with which no
 * name is left out.
 */
#include "left_out.h"

#include "ko_block.h"
#include "name_pattern.h"

std::vector<std::string> left_out_patterns(const std::string& bytes) {
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // ko_file does not translate line ends, so the CR of a CR LF is still here: "a\r\n\nb"
        // gives the patterns a and b.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            patterns.push_back(line);
        // After a last line without a newline this is size + 1, which ends the loop.
        start = end + 1;
    }
    return patterns;
}

std::vector<std::string> read_left_out() {
    ko_file file;
    if (file.open(left_out_path, ko_file::read_only) == 0)
        return {};
    std::string bytes;
    char block[4096];
    uint32_t got;
    while ((got = file.read(block, sizeof block)) > 0) bytes.append(block, got);
    return left_out_patterns(bytes);
}

bool is_left_out(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& p : patterns) {
        if (name_matches(p.c_str(), name.c_str()))
            return true;
    }
    return false;
}

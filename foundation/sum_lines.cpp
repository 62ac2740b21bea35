/*
 * Builds checksum lines and predicts their length; both use needs_escape, so the two agree.
 */
#include "sum_lines.h"

namespace {

bool needs_escape(char c) {
    return c == '\\' || c == '\n' || c == '\r';
}

}  // namespace

std::string sum_list_line(const std::string& hex, const std::string& path) {
    std::string escaped;
    bool escapes = false;
    for (char c : path) {
        if (!needs_escape(c)) {
            escaped += c;
            continue;
        }
        escapes = true;
        escaped += '\\';
        escaped += c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    }
    return (escapes ? "\\" : "") + hex + "  " + escaped + "\n";
}

size_t sha256_line_length(const std::string& path) {
    size_t escapes = 0;
    for (char c : path) escapes += needs_escape(c) ? 1 : 0;
    // For a\b this is 1 + 64 + 2 + 3 + 1 + 1 = 72: each escape adds one byte, and the line one
    // more.
    return (escapes > 0 ? 1 : 0) + 64 + 2 + path.size() + escapes + 1;
}

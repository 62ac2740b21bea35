// Fuzzes movegen's reading of c1.txt: the input is the file's bytes. The scripts made from the
// lines are read back: every b.bat move must name a line of its disc, with "%" doubled, and
// b2.bat must move the same names back from the same folders.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "movegen.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<std::string> script_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            fail("script line without CR LF");
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string unescaped(const std::string& name) {
    std::string plain;
    for (size_t i = 0; i < name.size(); ++i) {
        plain += name[i];
        if (name[i] == '%') {
            if (i + 1 >= name.size() || name[i + 1] != '%')
                fail("lone % in a script name");
            ++i;
        }
    }
    return plain;
}

// What the scripts must say for `lines`, line by line.
void check_scripts(const std::vector<std::string>& lines, const script_texts& scripts) {
    std::vector<std::string> move = script_lines(scripts.move);
    std::vector<std::string> undo = script_lines(scripts.undo);
    size_t m = 0, u = 0;
    uint32_t disc = 0;
    bool started = false;
    for (const std::string& line : lines) {
        std::string n = std::to_string(disc);
        if (line.empty()) {
            if (u >= undo.size() || undo[u++] != "rmdir " + n)
                fail("missing rmdir");
            ++disc;
            started = false;
            continue;
        }
        if (!started && (m >= move.size() || move[m++] != "mkdir " + n))
            fail("missing mkdir");
        started = true;
        std::string head = "move \"", tail = "\" " + n;
        if (m >= move.size())
            fail("missing move line");
        const std::string& mv = move[m++];
        if (mv.compare(0, head.size(), head) != 0 || mv.size() < head.size() + tail.size() ||
            mv.compare(mv.size() - tail.size(), tail.size(), tail) != 0)
            fail("malformed move line");
        if (unescaped(mv.substr(head.size(), mv.size() - head.size() - tail.size())) != line)
            fail("move line names another entry");
        std::string back_head = "move \"" + n + "\\", back_tail = "\" .";
        if (u >= undo.size())
            fail("missing move-back line");
        const std::string& bk = undo[u++];
        if (bk.compare(0, back_head.size(), back_head) != 0 ||
            bk.size() < back_head.size() + back_tail.size() ||
            bk.compare(bk.size() - back_tail.size(), back_tail.size(), back_tail) != 0)
            fail("malformed move-back line");
        if (unescaped(bk.substr(back_head.size(),
                                bk.size() - back_head.size() - back_tail.size())) != line)
            fail("move-back line names another entry");
    }
    if (m != move.size() || u != undo.size())
        fail("extra script lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = assignment_lines(bytes);
    for (const std::string& line : lines) {
        if (line.find('\n') != std::string::npos)
            fail("line feed inside a line");
        if (is_safe_name(line) &&
            (line == "." || line == ".." || line.find_first_of("/\"") != std::string::npos))
            fail("unsafe name taken as safe");
    }
    check_scripts(lines, make_scripts(lines));
    return 0;
}

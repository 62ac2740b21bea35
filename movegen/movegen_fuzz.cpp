// Fuzzes movegen's reading of c1.txt: the input is the file's bytes. When movegen accepts the
// names, both scripts are played, as runbat reads them, on a model of the folder that holds
// every listed entry: b.bat must put each entry at the same place inside its disc folder,
// making folders only where none is, and b2.bat must give back exactly the folder as it was,
// removing no folder that b.bat did not make.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "entry_names.h"
#include "ko_error.h"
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

// The folder as a map from "/"-joined paths to what is there: a listed entry (its c1 line, so
// that it can be followed) or a folder (empty text).
using tree = std::map<std::string, std::string>;

bool holds_anything(const tree& t, const std::string& folder) {
    auto next = t.lower_bound(folder + "/");
    return next != t.end() && next->first.compare(0, folder.size() + 1, folder + "/") == 0;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool is_folder(const tree& t, const std::string& path) {
    auto at = t.find(path);
    return path.empty() || (at != t.end() && at->second.empty());
}

bool is_quoted(const std::string& text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
           text.find('"', 1) == text.size() - 1;
}

// A quoted path of a folder step or of a move of an entry taken out of its folder: "%%" read as
// "%", parted at "\" as runbat parts such paths.
std::string quoted_path(const std::string& text) {
    if (!is_quoted(text))
        fail("malformed quoted path");
    std::string path;
    for (const std::string& part : script_path_parts(unescaped(text.substr(1, text.size() - 2)))) {
        if (part.empty() || part == "." || part == "..")
            fail("script path outside the folder");
        path += (path.empty() ? "" : "/") + part;
    }
    return path;
}

bool is_number(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A disc folder: a bare number, or a quoted path inside one.
std::string folder_argument(const std::string& text) {
    if (is_number(text))
        return text;
    return quoted_path(text);
}

// The two arguments of a move line. A whole entry goes in as "NAME" N and comes back as
// "N\NAME" ., the name whole after the disc folder; the others are quoted paths.
void move_arguments(const std::string& line, std::string& from, std::string& to) {
    size_t close = line.find('"', 6);
    if (line.compare(0, 6, "move \"") != 0 || close == std::string::npos ||
        close + 2 >= line.size() || line[close + 1] != ' ')
        fail("malformed move line");
    std::string source = line.substr(5, close - 4), target = line.substr(close + 2);
    if (is_quoted(target)) {
        from = quoted_path(source);
        to = quoted_path(target);
        return;
    }
    std::string name = unescaped(source.substr(1, source.size() - 2));
    if (is_number(target)) {
        from = name;
        to = target;
        return;
    }
    size_t separator = name.find('\\');
    if (target != "." || separator == std::string::npos || !is_number(name.substr(0, separator)))
        fail("malformed move line");
    from = name.substr(0, separator) + "/" + name.substr(separator + 1);
    to = "";
}

// Plays one script line on `t`; `made` gathers the folders b.bat makes, which b2.bat removes.
void play(const std::string& line, tree& t, std::set<std::string>& made, bool undo) {
    if (!undo && line.compare(0, 6, "mkdir ") == 0) {
        std::string folder = folder_argument(line.substr(6));
        if (t.count(folder) != 0 || !is_folder(t, parent_of(folder)))
            fail("mkdir where a folder cannot be made");
        t[folder] = "";
        made.insert(folder);
    } else if (undo && line.compare(0, 6, "rmdir ") == 0) {
        std::string folder = folder_argument(line.substr(6));
        if (made.count(folder) != 0) {
            if (!is_folder(t, folder) || holds_anything(t, folder))
                fail("rmdir of a made folder that is not empty");
            t.erase(folder);
            made.erase(folder);
        } else if (t.count(folder) != 0 && !holds_anything(t, folder)) {
            fail("rmdir of an entry that b.bat did not make");
        }
    } else if (line.compare(0, 5, "move ") == 0) {
        std::string from, to;
        move_arguments(line, from, to);
        std::string name = from.substr(from.rfind('/') + 1);
        std::string target = to.empty() ? name : to + "/" + name;
        if (t.count(from) == 0 || !is_folder(t, to) || t.count(target) != 0)
            fail("move that cannot be done");
        tree moved;
        for (auto it = t.lower_bound(from); it != t.end();) {
            bool below =
                it->first == from || it->first.compare(0, from.size() + 1, from + "/") == 0;
            if (!below)
                break;
            moved[target + it->first.substr(from.size())] = it->second;
            it = t.erase(it);
        }
        t.insert(moved.begin(), moved.end());
    } else {
        fail(undo ? "malformed b2.bat line" : "malformed b.bat line");
    }
}

// The folder before the move: every listed entry with the folders above it. Empty when the
// lines cannot all be entries of one folder (one listed twice, or one inside another).
bool starting_tree(const std::vector<std::string>& lines, tree& t) {
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        for (size_t slash = line.find('/'); slash != std::string::npos;
             slash = line.find('/', slash + 1)) {
            std::string folder = line.substr(0, slash);
            if (t.count(folder) != 0 && !t[folder].empty())
                return false;
            t[folder] = "";
        }
        if (t.count(line) != 0)
            return false;
        t[line] = line;
    }
    return true;
}

void check_scripts(const std::vector<std::string>& lines, const script_texts& scripts) {
    tree t;
    if (!starting_tree(lines, t))
        return;
    const tree before = t;
    std::set<std::string> made;
    for (const std::string& line : script_lines(scripts.move)) play(line, t, made, false);
    uint32_t disc = 0;
    for (const std::string& line : lines) {
        if (line.empty()) {
            ++disc;
            continue;
        }
        auto at = t.find(std::to_string(disc) + "/" + line);
        if (at == t.end() || at->second != line)
            fail("an entry is not in its disc folder at its place");
    }
    for (const std::string& line : script_lines(scripts.undo)) play(line, t, made, true);
    // A last disc without its closing empty line keeps its folders, empty; no other made
    // folder may stay.
    bool closed = lines.empty() || lines.back().empty();
    for (const std::string& folder : made) {
        std::string last = std::to_string(disc);
        bool in_last = folder == last || folder.compare(0, last.size() + 1, last + "/") == 0;
        if (closed || !in_last)
            fail("b2.bat leaves a folder that b.bat made");
        if (t[folder] != "")
            fail("a folder that b.bat made holds an entry");
        t.erase(folder);
    }
    if (t != before)
        fail("b2.bat does not give back the folder as it was");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* shown = std::fopen("/dev/null", "w");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = assignment_lines(bytes);
    for (const std::string& line : lines) {
        if (line.find('\n') != std::string::npos)
            fail("line feed inside a line");
        if (is_safe_name(line) &&
            (line == "." || line == ".." ||
             line.find_first_of(std::string("\"\r\0", 3)) != std::string::npos))
            fail("unsafe name taken as safe");
    }
    script_texts scripts = make_scripts(lines);
    try {
        check_names(lines, shown);
    } catch (const ko_error&) {
        return 0;  // movegen writes no scripts for these names
    }
    check_scripts(lines, scripts);
    return 0;
}

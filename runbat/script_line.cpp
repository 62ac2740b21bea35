#include "script_line.h"

#include <vector>

#include "entry_names.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Digits only, no leading zero but for "0" itself, short enough for a 32-bit number.
bool is_disc_number(const std::string& text) {
    if (text.empty() || text.size() > 10)
        return false;
    if (text.size() > 1 && text[0] == '0')
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return text.size() < 10 || text <= "4294967295";
}

// Reads "%%" as "%"; false for a "%" that is not doubled, which the command interpreter would
// take for the start of a variable.
bool unescape_percent(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 1 >= text.size() || text[i + 1] != '%')
                return false;
            ++i;
        }
        out += text[i];
    }
    return true;
}

// Empty when the name stays inside its folder, else why not.
std::string name_problem(const std::string& name) {
    if (name.empty())
        return "empty name";
    if (name == "." || name == "..")
        return "the name \"" + name + "\" is not an entry";
    // The same rule as movegen's: a "\\" that is the second byte of a Shift-JIS character
    // (as in 表 or ソ) belongs to the name.
    if (has_path_separator(name))
        return "a name holds a path separator";
    if (name.find_first_of(std::string("\r\0", 2)) != std::string::npos) {
        return "a name holds a control byte";
    }
    return "";
}

line_reading refused(const std::string& reason) {
    return {false, {}, reason};
}

// A path of a script, "%%" already read as "%": its parts joined by "/", or empty with `problem`
// set. `least` is the fewest parts it may have.
std::string path_of(const std::vector<std::string>& parts, size_t least, std::string& problem) {
    if (parts.size() < least) {
        problem = "a path with too few parts";
        return "";
    }
    std::string path;
    for (const std::string& part : parts) {
        problem = name_problem(part);
        if (problem.empty() && part.find(':') != std::string::npos)
            problem = "a path holds \":\"";
        if (!problem.empty())
            return "";
        path += (path.empty() ? "" : "/") + part;
    }
    return path;
}

// "N\a\b": the disc folder N and the path "a/b" below it, at least `least` parts.
bool disc_path(const std::string& text, size_t least, std::string& disc, std::string& path,
               std::string& problem) {
    std::vector<std::string> parts = script_path_parts(text);
    disc = parts[0];
    if (!is_disc_number(disc)) {
        problem = "the disc folder is not a plain number";
        return false;
    }
    parts.erase(parts.begin());
    path = path_of(parts, least, problem);
    return problem.empty();
}

std::string parent_of(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// "mkdir "N\a\b"" or "rmdir "N\a\b"": a folder inside a disc folder.
line_reading inner_folder_step(step_kind kind, const std::string& quoted) {
    std::string text, disc, path, problem;
    if (!unescape_percent(quoted, text))
        return refused("a single \"%\" in a name");
    if (!disc_path(text, 1, disc, path, problem))
        return refused(problem);
    return {true, {kind, disc, path}, ""};
}

// "move "a\b" "N\a"" and "move "N\a\b" "a"": an entry taken out of its folder, moved into
// the same folder inside disc folder N and back. The target has as many parts as the entry
// going in ("N" in the place of its own name), two fewer coming back.
line_reading path_move_step(const std::string& quoted, const std::string& target_quoted) {
    std::string from, to, disc, path, inner, problem;
    if (!unescape_percent(quoted, from) || !unescape_percent(target_quoted, to))
        return refused("a single \"%\" in a name");
    size_t from_parts = script_path_parts(from).size(), to_parts = script_path_parts(to).size();
    if (from_parts == to_parts + 2) {
        if (!disc_path(from, 2, disc, path, problem))
            return refused(problem);
        inner = path_of(script_path_parts(to), 1, problem);
        if (!problem.empty())
            return refused(problem);
        if (inner != parent_of(path))
            return refused("a move back into another folder than its own");
        return {true, {step_kind::move_back, disc, path}, ""};
    }
    path = path_of(script_path_parts(from), 2, problem);
    if (!problem.empty())
        return refused(problem);
    if (!disc_path(to, 1, disc, inner, problem))
        return refused(problem);
    if (inner != parent_of(path))
        return refused("a move into another folder than its own");
    return {true, {step_kind::move_in, disc, path}, ""};
}

// The text between the double quotes of `text`, which is all quoted; false when it is not.
bool quoted_text(const std::string& text, std::string& inside) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    inside = text.substr(1, text.size() - 2);
    return inside.find('"') == std::string::npos;
}

line_reading folder_step(step_kind kind, const std::string& disc) {
    if (!is_disc_number(disc))
        return refused("the disc folder is not a plain number");
    return {true, {kind, disc, ""}, ""};
}

line_reading move_step(const std::string& quoted, const std::string& target) {
    std::string text;
    if (!unescape_percent(quoted, text))
        return refused("a single \"%\" in a name");
    if (target == ".") {
        size_t separator = text.find('\\');
        if (separator == std::string::npos)
            return refused("a move back without its disc folder");
        std::string disc = text.substr(0, separator);
        std::string name = text.substr(separator + 1);
        if (!is_disc_number(disc))
            return refused("the disc folder is not a plain number");
        std::string problem = name_problem(name);
        if (!problem.empty())
            return refused(problem);
        return {true, {step_kind::move_back, disc, name}, ""};
    }
    if (!is_disc_number(target))
        return refused("the disc folder is not a plain number");
    std::string problem = name_problem(text);
    if (!problem.empty())
        return refused(problem);
    return {true, {step_kind::move_in, target, text}, ""};
}

}  // namespace

line_reading read_script_line(const std::string& line) {
    std::string inside;
    bool make = starts_with(line, "mkdir "), remove = starts_with(line, "rmdir ");
    if ((make || remove) && quoted_text(line.substr(6), inside))
        return inner_folder_step(make ? step_kind::make_folder : step_kind::remove_folder, inside);
    if (make)
        return folder_step(step_kind::make_folder, line.substr(6));
    if (remove)
        return folder_step(step_kind::remove_folder, line.substr(6));
    if (starts_with(line, "move \"")) {
        size_t close = line.find('"', 6);
        if (close == std::string::npos || line.compare(close, 2, "\" ") != 0) {
            return refused("not a line of a move script");
        }
        if (quoted_text(line.substr(close + 2), inside))
            return path_move_step(line.substr(6, close - 6), inside);
        return move_step(line.substr(6, close - 6), line.substr(close + 2));
    }
    return refused("not a line of a move script");
}

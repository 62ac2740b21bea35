#include "script_line.h"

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
    if (starts_with(line, "mkdir "))
        return folder_step(step_kind::make_folder, line.substr(6));
    if (starts_with(line, "rmdir "))
        return folder_step(step_kind::remove_folder, line.substr(6));
    if (starts_with(line, "move \"")) {
        size_t close = line.find('"', 6);
        if (close == std::string::npos || line.compare(close, 2, "\" ") != 0) {
            return refused("not a line of a move script");
        }
        return move_step(line.substr(6, close - 6), line.substr(close + 2));
    }
    return refused("not a line of a move script");
}

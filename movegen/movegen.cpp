#include "movegen.h"

#include <cinttypes>
#include <memory>
#include <set>

#include "entry_names.h"
#include "error_places.h"
#include "ko_error.h"
#include "link_check.h"
#include "text_lines.h"
#include "texts.h"

namespace {

[[noreturn]] void raise(const char* message, uint32_t line) {
    throw ko_error(message, place::movegen::source, line);
}

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// The name between double quotes, control bytes shown as \xNN.
std::string visible_name(const std::string& name) {
    std::string shown = "\"";
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        } else {
            shown += ch;
        }
    }
    return shown + "\"";
}

std::string number(uint32_t n) {
    return std::to_string(n);
}

// The disc numbers whose folder b.bat makes: those with at least one name.
std::set<std::string> disc_folders(const std::vector<std::string>& lines) {
    std::set<std::string> folders;
    uint32_t disc = 0;
    for (const std::string& line : lines) {
        if (line.empty()) {
            ++disc;
        } else {
            folders.insert(number(disc));
        }
    }
    return folders;
}

// Prints each line that `bad` picks on `out`; true when there was none.
template <class Test>
bool none_shown(const std::vector<std::string>& lines, std::FILE* out, Test bad) {
    bool none = true;
    for (const std::string& line : lines) {
        if (line.empty() || !bad(line))
            continue;
        std::fprintf(out, "%s\n", visible_name(line).c_str());
        none = false;
    }
    std::fflush(out);
    return none;
}

std::string read_assignment(const char* path) {
    file_handle in(std::fopen(path, "rb"));
    if (!in)
        raise(texts::c1_open.sjis, place::movegen::assignment_open);
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) bytes.append(chunk, got);
    if (std::ferror(in.get()) != 0)
        raise(texts::c1_read.sjis, place::movegen::assignment_read);
    return bytes;
}

// Writes all of `text` and closes the file: true when every byte reached it.
bool write_and_close(file_handle& file, const std::string& text) {
    bool good = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // Flushed apart from the close: a C runtime's fclose may not report a failed last flush.
    if (std::fflush(file.get()) != 0)
        good = false;
    if (std::fclose(file.release()) != 0)
        good = false;
    return good;
}

}  // namespace

std::vector<std::string> assignment_lines(const std::string& bytes) { return split_lines(bytes); }

bool is_safe_name(const std::string& name) {
    if (name == "." || name == "..")
        return false;
    if (name.find_first_of(std::string("\"\r\0", 3)) != std::string::npos)
        return false;
    return !has_path_separator(name);
}

std::string escaped_name(const std::string& name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

script_texts make_scripts(const std::vector<std::string>& lines) {
    script_texts s;
    uint32_t disc = 0;
    bool folder_started = false;
    for (const std::string& line : lines) {
        if (line.empty()) {
            s.undo += "rmdir " + number(disc) + "\r\n";
            ++disc;
            folder_started = false;
            continue;
        }
        if (!folder_started) {
            s.move += "mkdir " + number(disc) + "\r\n";
            folder_started = true;
        }
        std::string name = escaped_name(line);
        s.move += "move \"" + name + "\" " + number(disc) + "\r\n";
        s.undo += "move \"" + number(disc) + "\\" + name + "\" .\r\n";
    }
    return s;
}

void check_names(const std::vector<std::string>& lines, std::FILE* out) {
    if (!none_shown(lines, out, [](const std::string& n) { return !is_safe_name(n); })) {
        raise(texts::unsafe_name.sjis, place::movegen::unsafe_name);
    }
    // A file named like a disc folder would stop "mkdir" or be moved into the folder of the
    // same name on the way back.
    std::set<std::string> folders = disc_folders(lines);
    if (!none_shown(lines, out, [&](const std::string& n) { return folders.count(n) != 0; })) {
        raise(texts::disc_folder_name.sjis, place::movegen::disc_folder_name);
    }
}

void run_movegen() {
    std::vector<std::string> lines = assignment_lines(read_assignment("c1.txt"));
    check_names(lines, stderr);
    warn_of_links(links_to_other_discs(lines), stderr);
    script_texts scripts = make_scripts(lines);

    // Opened in this order, so a failure leaves the files after it untouched. Byte mode: the
    // CR LF line ends are in the texts, and every platform gets the same bytes.
    file_handle move(std::fopen("b.bat", "wb"));
    if (!move)
        raise(texts::b_open.sjis, place::movegen::move_open);
    file_handle undo(std::fopen("b2.bat", "wb"));
    if (!undo)
        raise(texts::b2_open.sjis, place::movegen::undo_open);

    bool undo_ok = write_and_close(undo, scripts.undo);
    bool move_ok = write_and_close(move, scripts.move);
    if (move_ok && undo_ok)
        return;
    // A half move script, or one without its undo script, must not be run: remove both.
    std::remove("b.bat");
    std::remove("b2.bat");
    if (!move_ok)
        raise(texts::b_write.sjis, place::movegen::move_write);
    raise(texts::b2_write.sjis, place::movegen::undo_write);
}

#include "movegen.h"

#include <cinttypes>
#include <memory>
#include <set>

#include "entry_names.h"
#include "error_places.h"
#include "ko_error.h"
#include "link_check.h"
#include "platform.h"
#include "text_lines.h"
#include "texts.h"
#include "whole_file.h"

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

// The disc numbers whose folder b.bat makes (those with at least one name) or b2.bat removes
// (every disc ended by an empty line, with names or without).
std::set<std::string> disc_folders(const std::vector<std::string>& lines) {
    std::set<std::string> folders;
    uint32_t disc = 0;
    for (const std::string& line : lines) {
        if (line.empty()) {
            folders.insert(number(disc));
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

// Writes `text` to the replacement's temporary; raises `open_line` when it cannot be made and
// `write_line` when not every byte reached it.
void write_temporary(const platform::whole_file& replacement, const std::string& text,
                     const texts::fixed_text& open_text, uint32_t open_line,
                     const texts::fixed_text& write_text, uint32_t write_line) {
    file_handle file(std::fopen(replacement.temporary(), "wb"));
    if (!file)
        raise(open_text.sjis, open_line);
    if (!write_and_close(file, text))
        raise(write_text.sjis, write_line);
}

}  // namespace

bool last_move_in_place(const char* undo_path, const char* split_mark) {
    if (platform::examine_entry(split_mark).kind != platform::entry_kind::missing)
        return true;
    file_handle in(std::fopen(undo_path, "rb"));
    if (!in)
        return false;
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) bytes.append(chunk, got);
    for (const std::string& line : split_lines(bytes)) {
        if (line.compare(0, 6, "rmdir ") != 0)
            continue;
        std::string folder = line.substr(6);
        if (platform::examine_entry(folder.c_str()).kind == platform::entry_kind::folder)
            return true;
    }
    return false;
}

std::vector<std::string> assignment_lines(const std::string& bytes) {
    return split_lines(bytes);
}

bool is_safe_name(const std::string& name) {
    return !path_parts(name).empty();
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

namespace {

// The folders b.bat makes inside one disc folder for entries taken out of their folders, in
// the order made; b2.bat removes exactly these, in the opposite order (deepest first).
class inner_folders {
  public:
    // Makes the folders that hold `path` ("a/b/c": "a", then "a/b") where not made yet.
    void make_for(const std::string& disc, const std::string& path, std::string& move) {
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            std::string folder = path.substr(0, slash);
            if (!made_set.insert(folder).second)
                continue;
            made.push_back(folder);
            move +=
                "mkdir \"" + disc + "\\" + escaped_name(path_with_backslashes(folder)) + "\"\r\n";
        }
    }

    void remove_all(const std::string& disc, std::string& undo) {
        for (size_t k = made.size(); k-- > 0;)
            undo +=
                "rmdir \"" + disc + "\\" + escaped_name(path_with_backslashes(made[k])) + "\"\r\n";
        made.clear();
        made_set.clear();
    }

  private:
    std::vector<std::string> made;
    std::set<std::string> made_set;
};

// The lines of one entry taken out of its folder: moved into the same folders inside the
// disc folder, and back into its own folder.
void add_path_moves(const std::string& disc, const std::string& path, script_texts& s) {
    std::string entry = escaped_name(path_with_backslashes(path));
    std::string parent = escaped_name(path_with_backslashes(path.substr(0, path.rfind('/'))));
    s.move += "move \"" + entry + "\" \"" + disc + "\\" + parent + "\"\r\n";
    s.undo += "move \"" + disc + "\\" + entry + "\" \"" + parent + "\"\r\n";
}

}  // namespace

script_texts make_scripts(const std::vector<std::string>& lines) {
    script_texts s;
    uint32_t disc = 0;
    bool folder_started = false;
    inner_folders inner;
    for (const std::string& line : lines) {
        if (line.empty()) {
            inner.remove_all(number(disc), s.undo);
            s.undo += "rmdir " + number(disc) + "\r\n";
            ++disc;
            folder_started = false;
            continue;
        }
        if (!folder_started) {
            s.move += "mkdir " + number(disc) + "\r\n";
            folder_started = true;
        }
        if (line.find('/') != std::string::npos) {
            inner.make_for(number(disc), line, s.move);
            add_path_moves(number(disc), line, s);
            continue;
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
    // same name on the way back. One named like the folder of a disc without names would be
    // taken by that disc's "rmdir" in b2.bat once empty (a folder whose listed entries are
    // away, or an empty folder moved back), and would keep b2.bat in use after the undo.
    std::set<std::string> folders = disc_folders(lines);
    auto first_part = [](const std::string& n) { return n.substr(0, n.find('/')); };
    if (!none_shown(lines, out,
                    [&](const std::string& n) { return folders.count(first_part(n)) != 0; })) {
        raise(texts::disc_folder_name.sjis, place::movegen::disc_folder_name);
    }
}

void run_movegen() {
    std::vector<std::string> lines = assignment_lines(read_assignment("c1.txt"));
    check_names(lines, stderr);
    if (last_move_in_place("b2.bat", ".discdeal/split"))
        raise(texts::b2_in_use.sjis, place::movegen::undo_in_use);
    warn_of_links(links_to_other_discs(lines), stderr);
    script_texts scripts = make_scripts(lines);

    // Both written whole beside the old ones first, so a failure leaves the old pair. Byte
    // mode: the CR LF line ends are in the texts, and every platform gets the same bytes.
    platform::whole_file undo("b2.bat");
    platform::whole_file move("b.bat");
    write_temporary(undo, scripts.undo, texts::b2_open, place::movegen::undo_open, texts::b2_write,
                    place::movegen::undo_write);
    write_temporary(move, scripts.move, texts::b_open, place::movegen::move_open, texts::b_write,
                    place::movegen::move_write);
    // The old move script goes first, so that whatever a crash leaves, a b.bat that is there
    // has its own b2.bat beside it.
    platform::remove_file("b.bat");
    if (undo.commit() != 0)
        raise(texts::b2_write.sjis, place::movegen::undo_write);
    if (move.commit() != 0)
        raise(texts::b_write.sjis, place::movegen::move_write);
}

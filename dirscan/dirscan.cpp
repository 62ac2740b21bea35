#include "dirscan.h"

#include <cstring>
#include <string>

#include "command_line.h"
#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "platform.h"
#include "set_records.h"
#include "texts.h"
#include "whole_file.h"

namespace {

const char* const excluded_names[] = {
    ".",           "..",       "all.bat",     "all_cd80.bat", "dirscan.exe",
    "weigher.exe", "deal.exe", "movegen.exe", "filelist.txt", "sizelist.txt",
    "c1.txt",      "c2.txt",   "b.bat",       "b2.bat",
};

// Closes the reader however the listing ends, an allocation error included.
struct directory_guard {
    platform::directory* dir;
    ~directory_guard() { platform::close_directory(dir); }
};

[[noreturn]] void raise(const char* message, uint32_t line) {
    throw ko_error(message, place::dirscan::source, line);
}

// The name between double quotes, control bytes shown as \xNN so that a line feed or a
// carriage return inside it stays visible on one line.
std::string visible_name(const char* name) {
    std::string shown = "\"";
    for (const char* p = name; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        } else {
            shown += *p;
        }
    }
    return shown + "\"";
}

// A set's catalog or page that "catalog make" left here: the chain's own record of an earlier
// set, not an entry to pack. A file that cannot be read is the user's, and is listed.
bool is_own_record(const char* folder, const std::string& name) {
    if (!named_as_set_record(name))
        return false;
    std::string path = std::string(folder) + "/" + name;
    ko_file file;
    if (file.open(path.c_str(), ko_file::read_only) == 0)
        return false;
    std::string opening(set_record_opening, '\0');
    opening.resize(file.read(&opening[0], static_cast<uint32_t>(opening.size())));
    return is_set_record(name, opening);
}

}  // namespace

bool is_excluded_name(const char* name) {
    for (const char* excluded : excluded_names) {
        if (std::strcmp(name, excluded) == 0)
            return true;
    }
    // The chain's own state, and the files its programs are writing or were killed writing.
    return std::strcmp(name, ".discdeal") == 0 || platform::is_temporary_name(name);
}

void remove_stale_temporaries() {
    // The chain's lock is held, so no program of it is writing these: they are left by one
    // that was killed. A name of the user's that merely ends like them is not touched.
    for (const char* file :
         {"filelist.txt", "sizelist.txt", "c1.txt", "c2.txt", "b.bat", "b2.bat"}) {
        std::string temporary = platform::temporary_path(file);
        if (platform::examine_entry(temporary.c_str()).kind == platform::entry_kind::file)
            platform::remove_file(temporary.c_str());
    }
}

bool is_usable_name(const char* name) {
    if (name[0] == ' ' || name[0] == '\t')
        return false;
    return std::strpbrk(name, "\r\n\"") == nullptr;
}

void read_folder_names(const char* folder, ko_array<ko_string>& names) {
    directory_guard reader{platform::open_directory(folder)};
    if (reader.dir == nullptr)
        raise(texts::folder_open.sjis, place::dirscan::folder_open);
    std::string name;
    // A failure of the reader ends the listing like the end of the folder.
    while (platform::read_directory(reader.dir, name)) {
        if (is_excluded_name(name.c_str()) || is_own_record(folder, name))
            continue;
        names.append(ko_string(name.c_str()));
    }
}

void check_names(ko_array<ko_string>& names, std::FILE* out) {
    bool all_usable = true;
    for (uint32_t i = 0; i < names.count(); ++i) {
        if (is_usable_name(names[i].text()))
            continue;
        std::fprintf(out, "%s\n", visible_name(names[i].text()).c_str());
        all_usable = false;
    }
    std::fflush(out);
    if (!all_usable)
        raise(texts::unusable_name.sjis, place::dirscan::unusable_name);
}

void write_file_list(const char* path, ko_array<ko_string>& names) {
    platform::whole_file replacement(path);
    ko_file list;
    if (list.open(replacement.temporary(), ko_file::create) == 0) {
        raise(texts::output_open.sjis, place::dirscan::output_open);
    }
    for (uint32_t i = 0; i < names.count(); ++i) {
        uint32_t length = names[i].length();
        if (list.write(names[i].text(), length) != length) {
            raise(texts::output_write.sjis, place::dirscan::name_write);
        }
        if (list.write("\r\n\r\n", 4) != 4) {
            raise(texts::output_write.sjis, place::dirscan::line_end_write);
        }
    }
    // A full disk often shows only when the last buffer is flushed.
    if (list.close_checked() == 0)
        raise(texts::output_write.sjis, place::dirscan::output_close);
    if (replacement.commit() != 0)
        raise(texts::output_write.sjis, place::dirscan::output_close);
}

void run_dirscan(const std::vector<std::string>& excluded) {
    remove_stale_temporaries();
    ko_array<ko_string> names;
    read_folder_names(".", names);
    leave_out_matching(names, excluded);
    check_names(names, stderr);
    write_file_list("filelist.txt", names);
}

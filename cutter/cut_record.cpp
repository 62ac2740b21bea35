/*
 * Keeps the list of cut files on disk as text and reads it back. write_cut_record formats the
 * whole list with cut_record_text and replaces the file; read_cut_record loads it and has
 * parse_cut_record take it apart line by line. Writer and parser must agree on the order of
 * fields. One bad line makes read_cut_record refuse the whole record.
 */
#include "cut_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "failure.h"
#include "platform.h"
#include "whole_file.h"

namespace {

// Indexed by cut_state's values, so the order must match the enum; a new state also needs the 3 in
// parse_state raised.
const char* const state_names[] = {"cutting", "cut", "joining"};

bool parse_state(const std::string& word, cut_state& state) {
    for (int k = 0; k < 3; ++k) {
        if (word == state_names[k]) {
            state = static_cast<cut_state>(k);
            return true;
        }
    }
    return false;
}

bool parse_number(const std::string& word, int64_t& value) {
    if (word.empty() || word.size() > 18 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoll(word.c_str(), nullptr, 10);
    return true;
}

bool parse_line(const std::string& line, cut_file& f) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Takes nine fields and leaves the rest as the path, so a tab inside a path survives.
    while (fields.size() < 9) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
            return false;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    f.path = line.substr(start);
    int64_t n[7];
    for (int k = 0; k < 7; ++k) {
        if (!parse_number(fields[k + 1], n[k]))
            return false;
    }
    f.size = n[0];
    f.plan.count = static_cast<uint32_t>(n[1]);
    f.plan.piece_size = n[2];
    f.plan.last_size = n[3];
    f.stamp.mode = static_cast<uint32_t>(n[4]);
    f.stamp.seconds = n[5];
    f.stamp.nanoseconds = n[6];
    f.sha256 = fields[8];
    // The sizes must add up: 10000000 bytes in 3 pieces are 2 * 3334144 + 3331712.
    return parse_state(fields[0], f.state) && !f.path.empty() && f.plan.count >= 2 &&
           f.plan.count <= most_pieces &&
           f.size == (f.plan.count - 1) * f.plan.piece_size + f.plan.last_size;
}

}  // namespace

std::string cut_record_text(const std::vector<cut_file>& files) {
    std::string text;
    for (const cut_file& f : files) {
        // Five 64-bit numbers of up to 20 characters, two 32-bit ones of up to 10 and eight tabs
        // take at most 128 characters.
        char numbers[200];
        std::snprintf(
            numbers, sizeof numbers, "\t%lld\t%u\t%lld\t%lld\t%u\t%lld\t%lld\t",
            static_cast<long long>(f.size), f.plan.count, static_cast<long long>(f.plan.piece_size),
            static_cast<long long>(f.plan.last_size), f.stamp.mode,
            static_cast<long long>(f.stamp.seconds), static_cast<long long>(f.stamp.nanoseconds));
        text += state_names[static_cast<int>(f.state)];
        text += numbers + f.sha256 + "\t" + f.path + "\n";
    }
    return text;
}

bool parse_cut_record(const std::string& text, std::vector<cut_file>& files) {
    files.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return false;  // a record is only ever written whole, its last line ended
        cut_file f;
        // On false, files still holds the lines before the bad one, so the caller must not use it.
        if (!parse_line(text.substr(start, end - start), f))
            return false;
        files.push_back(f);
        start = end + 1;
    }
    return true;
}

std::vector<cut_file> read_cut_record() {
    std::vector<cut_file> files;
    std::FILE* in = std::fopen(cut_record_path, "rb");
    if (in == nullptr)
        return files;
    std::string text;
    char buffer[8192];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    // Asked while the stream is open: a read that failed just after a line feed would otherwise
    // pass as a shorter, valid record.
    bool read = std::ferror(in) == 0;
    std::fclose(in);
    if (!read || !parse_cut_record(text, files))
        fail(place::cutter::record_damaged, "the record of cut files is damaged",
             std::string(cut_record_path) +
                 ": not a record this program wrote; "
                 "the pieces it names are still here");
    return files;
}

void write_cut_record(const std::vector<cut_file>& files) {
    int error;
    if (files.empty()) {
        error = platform::remove_file(cut_record_path);
        // The outcome counts, not the error code: a record that was never there is as good as
        // removed.
        if (platform::examine_entry(cut_record_path).kind == platform::entry_kind::missing)
            return;
    } else {
        // The result is not looked at: if the folder is not there, the write below fails and
        // reports it.
        platform::make_directory(".discdeal");
        error = platform::write_whole_file(cut_record_path, cut_record_text(files));
        if (error == 0)
            return;
    }
    fail(place::cutter::record_write, "the record of cut files cannot be written",
         std::string(cut_record_path) + ": " + platform::error_text(error));
}

/*
 * Reads the chain's text files into lists of names and takes the folder's lock. Both readers load
 * the file whole through read_whole, split it with text_lines_of and differ in what an empty line
 * means to them. Problems end in fail, which throws, so a normal return means the file was read or
 * the lock step passed.
 */
#include "chain_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "folder_lock.h"
#include "platform.h"

// Binary mode keeps carriage returns and every other byte as stored. If the file cannot be opened,
// bytes is left as it was; after a read error it holds the part that was read.
bool read_whole(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::vector<std::string> text_lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A line feed at the very end starts no further line: "a\n" gives one line, "a\n\n" gives two,
    // and empty input gives none.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t stop = end == std::string::npos ? bytes.size() : end;
        std::string line = bytes.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::vector<std::string>> read_assignment(const std::string& path) {
    std::string bytes;
    if (!read_whole(path, bytes))
        fail(place::catalog::assignment_open, "cannot read c1.txt",
             path + ": " + std::strerror(errno) + " (run the chain first)");
    std::vector<std::vector<std::string>> discs;
    std::vector<std::string> names;
    for (const std::string& line : text_lines_of(bytes)) {
        if (!line.empty()) {
            names.push_back(line);
            continue;
        }
        // The block is added even when it has no names, so a second empty line in a row makes a
        // disc without entries and later discs keep their numbers.
        discs.push_back(names);
        names.clear();
    }
    if (!names.empty())
        discs.push_back(names);  // a last block without its empty line
    return discs;
}

std::vector<std::string> read_entry_names(const std::string& path) {
    std::string bytes;
    if (!read_whole(path, bytes))
        fail(place::catalog::file_list_open, "cannot read filelist.txt",
             path + ": " + std::strerror(errno) + " (run dirscan first)");
    std::vector<std::string> names;
    for (const std::string& line : text_lines_of(bytes)) {
        // Empty lines carry no meaning here, so any number of them may stand between names.
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

void lock_chain_folder() {
    platform::lock_result lock = platform::lock_current_folder();
    if (lock.outcome == platform::lock_outcome::busy)
        fail(place::catalog::folder_busy,
             "another chain runs in this folder (.discdeal/lock is held)",
             "run this again when it has ended; nothing was changed");
    if (lock.outcome == platform::lock_outcome::failed)
        fail(place::catalog::folder_lock_failed, "cannot lock the folder (.discdeal/lock)",
             platform::error_text(lock.error));
}

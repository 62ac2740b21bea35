// The record of the files cut in this folder, .discdeal/cuts: one line per file, replaced whole
// at every change of a file's state, so that a run killed at any moment finds what it was doing
// and can finish it or take it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_stamp.h"
#include "piece_plan.h"

enum class cut_state {
    cutting,  // pieces being written; the file itself is whole and the only copy that counts
    cut,      // every piece written, flushed and checked; the file may still be there
    joining,  // the file being joined from its pieces; the pieces are whole
};

struct cut_file {
    cut_state state = cut_state::cutting;
    std::string path;  // from the folder, "/" between folders
    int64_t size = 0;
    piece_plan plan;
    platform::file_stamp stamp;
    std::string sha256;  // the whole file's, "-" until every piece is checked
};

constexpr const char* cut_record_path = ".discdeal/cuts";

// The record's lines: "STATE SIZE COUNT PIECE LAST MODE SECONDS NANOSECONDS SHA256 PATH", tab
// between the fields, the path last so that it may hold any byte but a line feed.
std::string cut_record_text(const std::vector<cut_file>& files);
// False when a line is not one this program wrote.
bool parse_cut_record(const std::string& text, std::vector<cut_file>& files);

// Reads .discdeal/cuts (none: no file); raises cutter 11 when it is damaged.
std::vector<cut_file> read_cut_record();
// Replaces it whole, removing it when no file is left; raises cutter 12 when it cannot be written.
void write_cut_record(const std::vector<cut_file>& files);

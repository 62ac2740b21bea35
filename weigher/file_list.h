// Reading the file list that dirscan writes: one entry name per line, an empty line between
// groups. Lines may end with CR LF or LF; the last line needs no line end.
#pragma once

#include <string>
#include <vector>

// The lines of a file list's bytes, without their line ends; an empty string stands for an
// empty line. Bytes that end the file right after a line end make no extra line.
std::vector<std::string> split_file_list(const std::string& bytes);

// Reads the file list at `path` whole. Raises the weigher's ko_error when it cannot be opened or
// read.
std::vector<std::string> read_file_list(const char* path);

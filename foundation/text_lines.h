// Splitting the text files of the chain into lines: a line ends at a line feed, and a carriage
// return just before it is dropped, so CR LF and LF files read alike. A last line without a
// line end still counts; lines have any length.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> split_lines(const std::string& bytes);

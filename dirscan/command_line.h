// dirscan's command line: "-x PATTERN", as often as needed, leaves the names that match out of
// the file list. dirscan takes no operand; with no option it lists every entry, as it always has.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ko_array.h"
#include "ko_string.h"

struct dirscan_options {
    std::vector<std::string> excluded;  // patterns, see name_pattern.h
};

// False when the command line is not accepted: an operand, an unknown option, "-x" without
// its pattern.
bool parse_dirscan_options(int argc, char** argv, dirscan_options& options);

// The usage text, in the console's language, on `out`.
void print_dirscan_usage(std::FILE* out);

// Drops from `names` every name that one of `patterns` matches; the others keep their order.
void leave_out_matching(ko_array<ko_string>& names, const std::vector<std::string>& patterns);

// The names the chain leaves out below the entries it packs: the patterns (name_pattern.h) in
// ".discdeal/exclude", one a line, that the chain scripts write whole on every run (the
// desktop's own files unless told to keep them; nothing with --keep-clutter). weigher leaves
// matching files and folders out of the sizes, the catalog out of its lists, and the image and
// burn builders are given the same file, so that sizes, lists and discs agree.
#pragma once

#include <string>
#include <vector>

constexpr const char* left_out_path = ".discdeal/exclude";

// The patterns of a file's bytes: its lines, a carriage return before a line feed dropped,
// empty lines skipped.
std::vector<std::string> left_out_patterns(const std::string& bytes);

// The patterns of ".discdeal/exclude" in the current folder; none when it is missing or
// cannot be read.
std::vector<std::string> read_left_out();

// True when `name` (one name, not a path) matches one of `patterns`.
bool is_left_out(const std::vector<std::string>& patterns, const std::string& name);

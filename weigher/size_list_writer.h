// The size list that deal reads: for each line of the file list, the entry's size, a tab, its
// name and CR LF; an empty line where the file list has one. The list replaces an earlier one
// only once it is complete, so a failed run leaves the old list as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when a name survives the size list unchanged: deal drops blanks before a name and ends a
// line at CR or LF.
bool name_fits_size_list(const std::string& name);

// Appends the size-list line of one entry, or the empty line for an empty name.
void append_size_line(std::string& list, const std::string& name, int64_t size);

// Writes `list` to a temporary file next to `path`, then puts it in the place of `path`.
// Raises the weigher's ko_error when that fails; the temporary file is removed then.
void write_size_list(const char* path, const std::string& list);

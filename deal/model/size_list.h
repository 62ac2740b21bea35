// Reading the size list: the whole file in one buffer, cut in place into lines of a size field
// and a name, then gathered into groups of files that must share a disc (runs of named lines
// between boundary lines). Also the check that every group fits on an empty disc.
#pragma once

#include <cstdint>

#include "model/packing.h"

// Fills `groups` (emptied first) with the groups of the size list at `path`, in the order of
// the file; every group holds at least one name. Raises the size-list errors of deal (cannot
// open, too large for the byte streams, no memory for the buffer) and the allocation errors
// of the arrays and strings.
void read_size_list(const char* path, ko_array<file_group>& groups);

// Returns when every group's total is at most `capacity`. Otherwise prints the names of the
// first larger group on standard output, one "%s\n" each, and raises "too large".
// Also raises "too large", naming nothing, when the sizes are so large (exabytes) that the
// search's 64-bit sums could leave their range: when the magnitudes of the totals add up to
// more than 2^63 - 1, or the capacity plus the magnitudes of the negative totals does, or a
// total stands at either end of the 64-bit range.
void check_group_sizes(const ko_array<file_group>& groups, int64_t capacity);

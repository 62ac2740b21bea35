// The two result files of deal: the assignment (c1.txt), the names disc by disc with an empty
// line after each disc, and the report (c2.txt), the disc count and one fill line per disc,
// each report line also shown on the console. Files get CR LF line ends and Shift-JIS texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/packing.h"

// Writes the names of every disc's groups, in order, to a file created (or emptied) at `path`.
// Raises "cannot open c1" when the file cannot be created, and "cannot write c1" when a write
// or the close fails.
void write_assignment_file(const char* path, const ko_array<disc>& discs,
                           const ko_array<file_group>& groups);

// Writes the report to a file created (or emptied) at `path` and prints each line with "\n".
// Raises "cannot open c2" when the file cannot be created, and "cannot write c2" when a write
// or the close fails.
void write_report_file(const char* path, const ko_array<disc>& discs, int64_t capacity);

// What the optimizing mode adds at the end of the report: the lower bound on the disc count,
// then whether the packing is proven optimal (it uses exactly that many discs).
struct bound_note {
    uint32_t lower_bound;
    bool proven_optimal;
};

// write_report_file followed by the two lines of `note`, also shown on the console.
void write_report_file(const char* path, const ko_array<disc>& discs, int64_t capacity,
                       const bound_note& note);

// Formats the report line of disc `number` into `line` (no line end): fill percentage, used
// megabytes, and the free space in bytes (up to 1024), kilobytes (up to 1048576) or megabytes.
// Answers the length, cut to fit `size`.
size_t format_disc_line(char* line, size_t size, uint32_t number, int64_t total, int64_t capacity);

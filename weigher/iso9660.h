// ISO 9660 (ECMA-119) level 3 structures, sized: directory records (9.1), path table records
// (9.4), identifiers as the image builders map names to them, and the packing of records into
// the sectors of a directory extent (a record never crosses a sector boundary, 6.8.1.1).
// Joliet and Rock Ridge build on these records; see joliet.h and rock_ridge.h.
#pragma once

#include <cstdint>
#include <vector>

#include "disc_entry.h"

namespace iso9660 {

// A directory record is 33 bytes, the identifier, a pad byte when the identifier's length is
// even, then the System Use field; its length is even (9.1.12) and at most 255, so 254.
constexpr int32_t record_fixed = 33;
constexpr int32_t largest_record = 254;

// The identifier length of a record before its System Use field, with the pad byte.
int32_t padded_identifier(int32_t identifier_length);

// Length of a directory record with the given identifier length and System Use bytes.
int32_t record_length(int32_t identifier_length, int32_t system_use);

// Bytes of one path table record for a folder whose identifier has the given length.
int32_t path_table_record(int32_t identifier_length);

// The longest ISO 9660 identifier the builders give a name of `name_bytes` bytes at level 3:
// every byte becomes one d-character (a byte outside them becomes '_'), a file gains a '.' when
// it has none and the version ";1", names are cut to 31 characters (30 for a folder's name as
// measured), and a name that clashes with a sibling's gains a number of up to
// `clash_digits` digits (at least 3, as the builders number clashes with three).
int32_t identifier_bound(int64_t name_bytes, bool folder, int32_t clash_digits);

// Number of directory records a file of `size` bytes takes when each extent holds at most
// `extent_bytes` (several extents, 9.1.6 flag bit 7, where the file is 4 GiB or more).
int64_t extents_of(int64_t size, int64_t extent_bytes);

// The most sectors a directory extent holding records of these lengths can take, whatever
// their order: each sector but the last wastes less than the record that opens the next one.
// The builders' order follows their own name mapping and numbering of clashes, so no single
// order is assumed. Lengths must be 1 to 2048. Sorts `lengths`.
int64_t extent_sectors_bound(std::vector<int32_t>& lengths);

// A per-record allowance for a directory whose other records are not known (the disc's top
// folder): `length` scaled so that any set of records of at most `largest` bytes, charged so,
// fills all sectors of its extent but the last.
int64_t record_allowance(int64_t length, int32_t largest);

}  // namespace iso9660

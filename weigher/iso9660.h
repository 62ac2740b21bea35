// ISO 9660 (ECMA-119) level 3 structures, sized: directory records (9.1), path table records
// (9.4), identifiers as the image builders map names to them, and the packing of records into
// the sectors of a directory extent (a record never crosses a sector boundary, 6.8.1.1).
// Joliet and Rock Ridge build on these records; see joliet.h and rock_ridge.h.
#pragma once

#include <cstdint>
#include <string>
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

// The longest ISO 9660 identifiers the builders give these names (of one folder) at level 3.
// Every byte becomes one d-character ('_' for a byte outside them); a file gains a '.' when it
// has none (or only a leading one) and the version ";1"; names are cut to 31 characters. Names
// that may come out alike gain a number: the builders number clashes with three digits, or as
// many as the clashes need. A clash is assumed for any two names alike once upper-cased with
// every other byte taken for '_', and for every name cut near the limit, where the cut may
// make it alike another.
std::vector<int32_t> identifier_bounds(const std::vector<const std::string*>& names,
                                       const std::vector<bool>& folders);

// The identifiers both builders give these names (of one folder), where they are sure to
// agree in any locale: short ASCII names (no cut), without a leading '.', alike no other name of
// the folder, and not
// ending in digits where some name of the folder may be numbered. An empty identifier for every
// other name: only a bound of its length is known (identifier_bounds), not its place in order.
std::vector<std::string> exact_identifiers(const std::vector<const std::string*>& names,
                                           const std::vector<bool>& folders);

// Sectors of a directory extent holding records of these lengths in this order, each record
// starting a new sector where it would cross the boundary.
int64_t extent_sectors(const std::vector<int32_t>& lengths);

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

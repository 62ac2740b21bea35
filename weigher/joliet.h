// Joliet, sized: a second ISO 9660 tree whose identifiers are UCS-2 big-endian names of at
// most 64 characters (103 with long names, which the iso layout writes), with its own directory
// extents and path tables. The builders, run in the C locale, take every byte of a name for one
// character, which is also the most characters a name can give in any charset (a UTF-8 sequence
// never gives more UCS-2 units than bytes).
#pragma once

#include <cstdint>

namespace joliet {

// The longest names: 64 characters, or 103 with long names.
constexpr int32_t short_names = 64;
constexpr int32_t long_names = 103;

// The most UCS-2 characters a name of `name_bytes` bytes takes in a Joliet identifier cut at
// `limit` characters.
int32_t name_characters(int64_t name_bytes, int32_t limit);

// Length of the Joliet directory record of an entry named with `name_bytes` bytes (one per
// extent of a file). No System Use field, no version suffix (the builders write none).
int32_t record_length(int64_t name_bytes, int32_t limit);

// The records "." and ".." that open every Joliet directory extent.
constexpr int32_t dot_record = 34;

// Bytes of one Joliet path table record for a folder named with `name_bytes` bytes.
int32_t path_table_record(int64_t name_bytes, int32_t limit);

// The longest Joliet directory record for names of at most `limit` characters.
constexpr int32_t largest_record(int32_t limit) {
    return 33 + 2 * limit + 1;
}

}  // namespace joliet

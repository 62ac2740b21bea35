// Joliet, sized: a second ISO 9660 tree whose identifiers are UCS-2 big-endian names of at
// most 64 characters, with its own directory extents and path tables. The builders, run in the
// C locale, take every byte of a name for one character, which is also the most characters a
// name can give in any locale (a UTF-8 sequence never gives more UCS-2 units than bytes).
#pragma once

#include <cstdint>

namespace joliet {

// The most UCS-2 characters a name of `name_bytes` bytes takes in a Joliet identifier.
int32_t name_characters(int64_t name_bytes);

// Length of the Joliet directory record of an entry named with `name_bytes` bytes (one per
// extent of a file). No System Use field, no version suffix (the builders write none).
int32_t record_length(int64_t name_bytes);

// The records "." and ".." that open every Joliet directory extent.
constexpr int32_t dot_record = 34;

// Bytes of one Joliet path table record for a folder named with `name_bytes` bytes.
int32_t path_table_record(int64_t name_bytes);

// The fewest characters a name of `name_bytes` bytes takes in any locale: a UTF-8 sequence of
// 3 bytes gives one, of 4 bytes two, a byte that is not UTF-8 one.
int32_t fewest_characters(int64_t name_bytes);

// True when xorriso surely leaves an entry with a Joliet path of at least `path_characters`
// characters out of the Joliet tree: more than 240 bytes of UCS-2.
bool beyond_joliet_paths(int32_t path_characters);

// The longest Joliet directory record: 64 characters.
constexpr int32_t largest_record = 33 + 2 * 64 + 1;

}  // namespace joliet

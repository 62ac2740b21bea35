// The room of xorriso's MD5 recording (-md5 on), which the iso layout's images and burns write:
// each plain file's record in the ISO 9660 tree carries an AAIP "AL" entry of 16 bytes (every
// extent's record of a large file its own), and the session's checksum array after the data
// holds 16 bytes per file. The array's own slot and last sector and the checksum tags of the
// superblock, the tree and the session are room of every volume, kept in deal's media table.
// xorriso's -print-size counts none of it: it was measured from written images.
#pragma once

#include <cstdint>

#include "disc_entry.h"
#include "disc_layout.h"

constexpr int32_t md5_field_bytes = 16;
constexpr int64_t md5_slot_bytes = 16;

// The System Use bytes the recording adds to each ISO 9660 record of `entry`.
int32_t md5_record_bytes(disc_layout layout, const disc_entry& entry);

// The bytes of `entry`'s slot in the session's checksum array.
int64_t md5_array_bytes(disc_layout layout, const disc_entry& entry);

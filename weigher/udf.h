// UDF 1.02 (over ECMA-167), sized as the bridge builder writes it: every file, folder and link
// has a File Entry of one sector (4/14.9); a folder's data is its File Identifier Descriptors
// (4/14.4), one per entry plus the parent's, packed one after the other (they may cross a
// sector boundary); a file's data is its bytes in whole sectors, described by allocation
// descriptors inside the File Entry. Names are d-strings, 8-bit compressed when every character
// fits a byte (always in the C locale), else 16-bit.
#pragma once

#include <cstdint>
#include <string>

namespace udf {

constexpr int64_t file_entry_bytes = 2048;

// Bytes of the File Identifier Descriptor of an entry whose name takes `name_bytes` bytes (8 or
// 16 bits a character, name_charset.h): 38, the compression byte and the name, padded to a
// multiple of 4.
int32_t identifier_descriptor(int64_t name_bytes);

// The descriptor of the parent folder that opens every folder's data.
constexpr int32_t parent_descriptor = 40;

// Sectors of a file's data and File Entry. The File Entry holds allocation descriptors of at
// most 2^30 - 2048 bytes each; a file needing more than one sector of them takes more.
int64_t file_sectors(int64_t size);

// Sectors a link takes: its File Entry, which embeds the target as path components (4/14.16)
// when they fit in it, else holds them in sectors of their own.
int64_t link_sectors(const std::string& target, bool target_known);

}  // namespace udf

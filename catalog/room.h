// catalog room: before packing, the bytes every disc must keep free for what the image or the
// burn adds at its root: the set's catalog (known from the files the entries hold, before any
// is packed) and the rest of the disc's SHA256SUMS beyond the bytes of its lines, which weigher
// -sums adds to each entry's size. Every figure is an upper bound: the label and the disc
// numbers are taken at their longest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree_files.h"

// Sectors of the disc's directories and file entries two root files may take at most: in each
// of ISO 9660's and Joliet's root folders a sector more, and in UDF a file entry and a sector
// more of the root folder.
constexpr int64_t root_file_sectors = 4;

// The bytes of the catalog of `files` for a label of `label_length` characters, with disc
// numbers of up to as many digits as the number of entries `entries` minus one has.
int64_t catalog_bytes_bound(const std::vector<tree_file>& files, size_t label_length,
                            size_t entries);

// The room to keep free on each disc for a catalog of `catalog_bytes`: its sectors, the last
// sector of SHA256SUMS and both files' records.
int64_t disc_room(int64_t catalog_bytes);

// What `room` leaves of a disc of `capacity` bytes. Raises catalog 23 when it leaves nothing.
int64_t bytes_left(int64_t capacity, int64_t room);

// Walks every entry of filelist.txt and returns the room (raises catalog 11 to 13). The label,
// if given, must be one a set can have (catalog 15).
int64_t run_room(const std::string& label);

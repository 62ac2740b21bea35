// The two disc layouts weigher sizes for, each composed from the format units (iso9660.h,
// joliet.h, rock_ridge.h, udf.h) the way its image builder writes them:
// - iso: ISO 9660 level 3 + Joliet + Rock Ridge; files of 4 GiB or more in several extents,
//   links only in the Rock Ridge tree, no relocation of deep folders.
// - udf: the UDF bridge: the same ISO 9660 / Joliet / Rock Ridge trees written by the other
//   builder (an RR entry in every record, links in the Joliet tree too, a file of 4 GiB or more
//   in one record of shrunk size, folders deeper than 8 levels moved to rr_moved), and a UDF
//   1.02 tree of the same entries.
// An entry's size is what it adds to the image of an empty folder: its data and File Entries,
// the structures of every folder below it, and an allowance for its records in the top folder,
// whose other records are not known.
#pragma once

#include <cstdint>
#include <vector>

#include "disc_entry.h"

enum class disc_layout { iso, udf };

// What one entry costs below the top folder, in bytes: its data (and File Entry), and for a
// folder the whole tree below it with its own directory extents and path table records. Its
// records in the folder that holds it are not included: that folder's extents count them.
struct nested_size {
    int64_t bytes = 0;
    bool relocates = false;  // udf: a folder below was moved to rr_moved
};

// The cost of a file or a link (never a folder) below the top folder.
nested_size leaf_size(disc_layout layout, const disc_entry& entry);

// The cost of the folder `self` whose entries are `children` (described as they appear in it), each
// with its own nested size in `child_sizes` (same order). `level` is the folder's level in the
// ISO 9660 tree (a top-level entry of the disc is at level 2).
nested_size folder_size(disc_layout layout, const disc_entry& self,
                        const std::vector<disc_entry>& children,
                        const std::vector<nested_size>& child_sizes, int32_t level, bool relocated);

// The level the ISO 9660 tree gives a folder below one at `level`: deeper than 8 moves it to
// rr_moved (level 3) in the udf layout. `relocated` tells whether it moved.
int32_t child_level(disc_layout layout, int32_t level, bool& relocated);

// The longest ISO 9660 identifier of each of these entries of one folder (iso9660.h); for the
// top folder, pass every entry of the list: a disc holds some of them, and fewer clash.
std::vector<int32_t> identifiers_of(const std::vector<disc_entry>& entries);

// The allowance for a top-level entry's records in the disc's top folder (and, for a folder,
// rr_moved where something below it moved there), given its identifier's length.
int64_t top_allowance(disc_layout layout, const disc_entry& entry, const nested_size& size,
                      int32_t identifier);

// The files a disc holds, found by walking its entries: every regular file at or below an entry,
// with its path on the disc, size and modification time. Folders are walked in byte order of
// their names, so the same tree always gives the same list. Symbolic links and other special
// entries are not files with contents of their own: they are counted, not listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tree_file {
    std::string path;  // on the disc: the entry's name, then "/" and the names below it
    int64_t size = 0;
    int64_t modified = 0;
};

struct tree_listing {
    std::vector<tree_file> files;
    std::vector<std::string> skipped;  // paths of links and special entries
};

// Walks `entry`, found inside `base` ("" for the current folder), and appends what it finds,
// less the names below it that match one of `left_out` (left_out.h), which no disc carries.
// Raises catalog 12 when the entry is missing and 13 when something in it cannot be examined or
// a folder cannot be read.
void list_tree(const std::string& base, const std::string& entry, tree_listing& listing,
               const std::vector<std::string>& left_out = {});

// The local path of a disc path inside `base`.
std::string local_path(const std::string& base, const std::string& path);

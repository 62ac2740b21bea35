// One entry as a disc's file system sees it: what weigher's sizing models take in. The models
// are pure: an entry's description in, byte counts out; the tree walk that fills these records
// lives in sizing.cpp.
#pragma once

#include <cstdint>
#include <string>

enum class disc_kind { file, folder, link, device };

struct disc_entry {
    disc_kind kind = disc_kind::file;
    std::string name;    // the bytes the file system gave
    int64_t size = 0;    // bytes of a file's data; 0 for a folder or a link
    std::string target;  // a link's target as stored; empty when it could not be read
    bool target_known = true;
    // Bytes of its UDF name after the compression byte, as the names' charset gives it; -1 for
    // one byte a byte.
    int64_t udf_name = -1;
    // A file whose data an earlier name of the same entry holds (a hard link): the builders
    // store the data once.
    bool linked_again = false;
};

constexpr int64_t sector_bytes = 2048;

// `bytes` rounded up to whole sectors, in sectors.
inline int64_t sectors_for(int64_t bytes) {
    return bytes <= 0 ? 0 : (bytes - 1) / sector_bytes + 1;
}

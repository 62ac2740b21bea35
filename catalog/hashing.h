// The SHA-256 of many files on a few threads: reading is what takes the time, and a few
// readers keep a disc's queue full where one would wait on each file in turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct file_digest {
    std::string hex;
    int64_t length = 0;  // the bytes read, to tell a file that changed since it was listed
};

// The digest of each of `paths`, in their order, on up to `threads` threads. `total` is the
// bytes they hold; with `show_progress` a line on standard error every five seconds tells the
// bytes read and the time left. Raises catalog 14 naming the first file that cannot be read.
std::vector<file_digest> digests_of(const std::vector<std::string>& paths, uint32_t threads,
                                    int64_t total, bool show_progress);

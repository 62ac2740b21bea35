// A file's permission bits and modification time, read and put back, so that a file taken apart
// and joined again comes back as it was; and a seek past the 2 GiB that `long` holds on
// Windows. One implementation per platform (file_stamp_posix.cpp, file_stamp_win32.cpp).
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

struct file_stamp {
    uint32_t mode = 0;        // permission bits (on Windows only the read-only bit: 0444 or 0644)
    int64_t seconds = 0;      // last modification, seconds since 1970-01-01 UTC
    int64_t nanoseconds = 0;  // and the part of a second, where the system keeps it
};

// False when the file cannot be examined.
bool read_file_stamp(const char* path, file_stamp& stamp);
// Puts the mode and the time back: 0 or an error number.
int write_file_stamp(const char* path, const file_stamp& stamp);

// Moves the stream's position `bytes` forward (past the end leaves a hole that reads as zeros).
// 0 or an error number.
int seek_forward(std::FILE* file, int64_t bytes);

}  // namespace platform

// Facts about files and the process that the catalog records: when a file was last changed and
// the name of the folder the process runs in. One implementation per platform
// (file_facts_posix.cpp, file_facts_win32.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The last modification of the entry at `path` in whole seconds since 1970-01-01 UTC (a
// symbolic link's own time). False when it cannot be examined.
bool modification_time(const char* path, int64_t& seconds);

// The last component of the current folder's path, as the system names it; empty at the root
// or when it cannot be had.
std::string current_folder_name();

}  // namespace platform

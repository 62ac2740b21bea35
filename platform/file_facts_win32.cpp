/*
 * Answers both questions through the ANSI calls of the Windows API.
 */
#include <windows.h>

#include "file_facts.h"

namespace platform {

bool modification_time(const char* path, int64_t& seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    // FILETIME counts 100 ns steps since 1601-01-01; 11,644,473,600 s lie between the epochs.
    int64_t ticks = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
    // 116444736000000000 ticks become 11644473600 s, so the result is 0.
    seconds = ticks / 10000000 - 11644473600LL;
    return true;
}

std::string current_folder_name() {
    char buffer[MAX_PATH + 1];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // When the buffer is too small, the call returns the size it needs and no path.
    if (length == 0 || length > MAX_PATH)
        return "";
    std::string path(buffer, length);
    size_t cut = path.find_last_of("\\/");
    // "C:\a\b" gives "b"; a root such as "C:\" ends in the separator and gives an empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace platform

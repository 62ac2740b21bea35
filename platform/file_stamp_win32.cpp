/*
 * Converts between FILETIME ticks and the stamp's seconds and nanoseconds, and maps the read-only
 * attribute to mode bits. Writing sets the time first, then the attribute, so a late failure can
 * leave the new time with the old attribute.
 */
#include <windows.h>

#include <cerrno>

#include "file_stamp.h"

namespace platform {

namespace {

constexpr int64_t epoch_gap = 11644473600LL;  // seconds between 1601-01-01 and 1970-01-01

}  // namespace

bool read_file_stamp(const char* path, file_stamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    // FILETIME counts 100 ns steps since 1601-01-01.
    int64_t ticks = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
    stamp.seconds = ticks / 10000000 - epoch_gap;
    // The remainder is in 100 ns steps: 25 ticks past a whole second give 2500 ns.
    stamp.nanoseconds = (ticks % 10000000) * 100;
    stamp.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    return true;
}

int write_file_stamp(const char* path, const file_stamp& stamp) {
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return EACCES;
    // The reverse of the reading above; anything finer than 100 ns is cut, so 250 ns becomes 2
    // ticks.
    int64_t ticks = (stamp.seconds + epoch_gap) * 10000000 + stamp.nanoseconds / 100;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xffffffff);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    // The null arguments leave the creation and access times alone.
    bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    if (!set)
        return EACCES;
    // Starts from the current attributes so that others, such as hidden, survive.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ENOENT;
    // Only the owner's write bit counts: 0444 sets read-only, 0644 clears it.
    if ((stamp.mode & 0200) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    else
        attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesA(path, attributes) ? 0 : EACCES;
}

int seek_forward(std::FILE* file, int64_t bytes) {
    return _fseeki64(file, bytes, SEEK_CUR) == 0 ? 0 : EIO;
}

}  // namespace platform

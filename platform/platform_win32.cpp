#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform.h"

namespace platform {

namespace {
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();
}

void init_console() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool console_is_utf8() { return false; }

void show_error_box(const char* caption, const char* text) {
    std::fflush(stdout);
    MessageBoxA(nullptr, text, caption, MB_ICONERROR);
}

bool is_terminal(int fd) { return _isatty(fd) != 0; }

int32_t clock_ms() {
    auto elapsed = std::chrono::steady_clock::now() - process_start;
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

struct directory {
    HANDLE handle;
    WIN32_FIND_DATAA data;
    bool pending;  // data holds an entry not yet handed out
};

directory* open_directory(const char* path) {
    std::string pattern = std::string(path) + "\\*";
    directory* dir = new directory;
    dir->handle = FindFirstFileA(pattern.c_str(), &dir->data);
    if (dir->handle == INVALID_HANDLE_VALUE) {
        delete dir;
        return nullptr;
    }
    dir->pending = true;
    return dir;
}

bool read_directory(directory* dir, std::string& name) {
    if (!dir->pending && !FindNextFileA(dir->handle, &dir->data)) return false;
    dir->pending = false;
    name = dir->data.cFileName;
    return true;
}

void close_directory(directory* dir) {
    if (dir == nullptr) return;
    FindClose(dir->handle);
    delete dir;
}

entry_info examine_entry(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
            return {entry_kind::missing, 0, ENOENT};
        }
        return {entry_kind::other, 0, EACCES};
    }
    int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return {entry_kind::link, 0, 0};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {entry_kind::folder, 0, 0};
    return {entry_kind::file, size, 0};
}

int rename_no_replace(const char* from, const char* to) {
    // MoveFileExA without MOVEFILE_REPLACE_EXISTING fails on an existing destination.
    if (MoveFileExA(from, to, 0)) return 0;
    DWORD e = GetLastError();
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) return EEXIST;
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return ENOENT;
    return EACCES;
}

int replace_file(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return 0;
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return ENOENT;
    return EACCES;
}

int make_directory(const char* path) {
    if (CreateDirectoryA(path, nullptr)) return 0;
    return GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EACCES;
}

int remove_directory(const char* path) { return RemoveDirectoryA(path) ? 0 : ENOTEMPTY; }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace platform

// The Windows side of the platform layer: the error box, byte-mode standard streams, the
// console's language (the user's interface language), the clock, the directory reader over
// FindFirstFileA, and the file operations of the ANSI API, so that names stay in the system's
// code page as the file system gives them.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_language.h"
#include "platform.h"

namespace platform {

namespace {

const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();

// The report as the other platforms write it, for when no box can be shown.
void write_report(const char* caption, const char* text) {
    std::fprintf(stderr, "[%s]\n%s\n", caption, text);
    std::fflush(stderr);
}

// Set by the test harness only: a box would wait for a click that never comes.
bool error_box_disabled() {
    const char* value = std::getenv("KO_NO_ERROR_BOX");
    return value != nullptr && *value != '\0';
}

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EACCES;
    }
}

}  // namespace

void init_console() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    texts::choose_language(texts::language_of_ui(GetUserDefaultUILanguage()));
}

bool console_is_utf8() {
    return false;
}

void show_error_box(const char* caption, const char* text) {
    std::fflush(stdout);
    if (error_box_disabled()) {
        write_report(caption, text);
        return;
    }
    // Without a desktop (a service, Wine without a display) the box fails at once; the report
    // then goes to standard error rather than nowhere.
    if (MessageBoxA(nullptr, text, caption, MB_ICONERROR) <= 0)
        write_report(caption, text);
}

bool is_terminal(int fd) {
    return _isatty(fd) != 0;
}

int32_t clock_ms() {
    auto elapsed = std::chrono::steady_clock::now() - process_start;
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

struct directory {
    HANDLE handle;  // INVALID_HANDLE_VALUE for a folder without entries
    WIN32_FIND_DATAA data;
    bool pending;  // data holds an entry not yet handed out
};

directory* open_directory(const char* path) {
    std::string pattern = std::string(path) + "\\*";
    directory* dir = new directory;
    dir->handle = FindFirstFileA(pattern.c_str(), &dir->data);
    dir->pending = dir->handle != INVALID_HANDLE_VALUE;
    // A drive's root has no "." and "..": when empty, the search finds nothing at all.
    if (!dir->pending && GetLastError() != ERROR_FILE_NOT_FOUND) {
        delete dir;
        return nullptr;
    }
    return dir;
}

bool read_directory(directory* dir, std::string& name) {
    if (dir->handle == INVALID_HANDLE_VALUE)
        return false;
    if (!dir->pending && !FindNextFileA(dir->handle, &dir->data))
        return false;
    dir->pending = false;
    name = dir->data.cFileName;
    return true;
}

void close_directory(directory* dir) {
    if (dir == nullptr)
        return;
    if (dir->handle != INVALID_HANDLE_VALUE)
        FindClose(dir->handle);
    delete dir;
}

entry_info examine_entry(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        int error = errno_of(GetLastError());
        return {error == ENOENT ? entry_kind::missing : entry_kind::other, 0, error};
    }
    int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {entry_kind::link, 0, 0};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {entry_kind::folder, 0, 0};
    return {entry_kind::file, size, 0};
}

bool read_link(const char*, std::string&) {
    return false;
}

int rename_no_replace(const char* from, const char* to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing destination.
    if (MoveFileExA(from, to, 0))
        return 0;
    return errno_of(GetLastError());
}

// Replaces an existing `to` in one step; the write-through flag makes the new name durable
// before the call returns.
int replace_file(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return errno_of(GetLastError());
}

int flush_file(const char* path) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errno_of(GetLastError());
    bool flushed = FlushFileBuffers(file) != 0;
    DWORD error = GetLastError();
    CloseHandle(file);
    return flushed ? 0 : errno_of(error);
}

int remove_file(const char* path) {
    return DeleteFileA(path) ? 0 : errno_of(GetLastError());
}

namespace {

// The volume and file number of the entry at `path`, without following a final reparse point.
bool file_identity(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool same_file(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!file_identity(a, ia) || !file_identity(b, ib))
        return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

int make_directory(const char* path) {
    return CreateDirectoryA(path, nullptr) ? 0 : errno_of(GetLastError());
}

int remove_directory(const char* path) {
    return RemoveDirectoryA(path) ? 0 : errno_of(GetLastError());
}

std::string error_text(int error) {
    return std::strerror(error);
}

uint32_t processor_count() {
    DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return n > 0 ? static_cast<uint32_t>(n) : 1;
}

struct thread {
    HANDLE handle;
    void (*run)(void*);
    void* argument;
};

namespace {
DWORD WINAPI thread_main(LPVOID t) {
    thread* self = static_cast<thread*>(t);
    self->run(self->argument);
    return 0;
}
}  // namespace

// The MinGW runtime of the win32 flavour has no std::thread: the system's own threads serve.
thread* start_thread(void (*run)(void* argument), void* argument) {
    thread* t = static_cast<thread*>(std::malloc(sizeof(thread)));
    if (t == nullptr)
        return nullptr;
    t->run = run;
    t->argument = argument;
    t->handle = CreateThread(nullptr, 0, thread_main, t, 0, nullptr);
    if (t->handle == nullptr) {
        std::free(t);
        return nullptr;
    }
    return t;
}

void join_thread(thread* t) {
    WaitForSingleObject(t->handle, INFINITE);
    CloseHandle(t->handle);
    std::free(t);
}

}  // namespace platform

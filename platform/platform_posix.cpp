/*
 * Implements the platform layer on POSIX and Linux calls: console language, clock, directory
 * reading, file operations and threads. The file operations that return int answer 0 or an errno
 * value, which error_text turns into words; those that return bool give no reason of their own.
 * Entries are examined with lstat, so a symbolic link is seen as itself and not as what it leads
 * to. A directory or thread is a heap object owned by the caller, who gives it back through
 * close_directory or join_thread.
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // renameat2
#endif

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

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

texts::locale_variables locale_of_process() {
    return {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LC_MESSAGES"),
            std::getenv("LANG")};
}

}  // namespace

void init_console() {
    texts::choose_language(texts::language_of_locale(locale_of_process()));
}

bool console_is_utf8() {
    // The locale is judged at the first call and the answer kept, so later changes to the
    // environment have no effect.
    static const bool utf8 = texts::locale_is_utf8(locale_of_process());
    return utf8;
}

void show_error_box(const char* caption, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "[%s]\n%s\n", caption, text);
    // The wait needs someone to end it: when input or standard error is redirected, the call
    // returns without asking.
    if (is_terminal(0) && is_terminal(2)) {
        std::fputs("[OK: Enter]", stderr);
        std::fflush(stderr);
        int c;
        // Consumes the whole typed line, so that none of it is left for a later read; end of input
        // ends the wait too.
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

int32_t clock_ms() {
    auto elapsed = std::chrono::steady_clock::now() - process_start;
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

struct directory {
    DIR* handle;
};

directory* open_directory(const char* path) {
    DIR* handle = opendir(path);
    if (handle == nullptr) return nullptr;
    return new directory{handle};
}

bool read_directory(directory* dir, std::string& name) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end.
    // Clearing it first lets a caller find 0 there after a complete listing.
    errno = 0;
    struct dirent* entry = readdir(dir->handle);
    if (entry == nullptr) return false;
    name = entry->d_name;
    return true;
}

void close_directory(directory* dir) {
    if (dir == nullptr) return;
    closedir(dir->handle);
    delete dir;
}

entry_info examine_entry(const char* path) {
    struct stat st;
    if (lstat(path, &st) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, as for "a/b" where "a" is a
        // file, so nothing can exist there. Other failures leave it open whether the entry exists,
        // hence `other` with the error set.
        if (errno == ENOENT || errno == ENOTDIR) return {entry_kind::missing, 0, errno};
        return {entry_kind::other, 0, errno};
    }
    entry_info info{entry_kind::other, 0, 0};
    info.volume = static_cast<uint64_t>(st.st_dev);
    info.file = static_cast<uint64_t>(st.st_ino);
    info.names = static_cast<int64_t>(st.st_nlink);
    if (S_ISREG(st.st_mode)) {
        info.kind = entry_kind::file;
        info.size = static_cast<int64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        info.kind = entry_kind::folder;
    } else if (S_ISLNK(st.st_mode)) {
        info.kind = entry_kind::link;
        info.size = static_cast<int64_t>(st.st_size);
    } else {
        info.device = S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode);
    }
    return info;
}

bool read_link(const char* path, std::string& target) {
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    // The size lstat gives may be 0 on some file systems: grow the buffer until the target fits.
    std::string buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
        ssize_t n = readlink(path, &buffer[0], buffer.size());
        if (n < 0) return false;
        // readlink cuts a long target without saying so, so a completely filled buffer may hold
        // only part of it. With a reported size of 0 the buffer starts at 256 bytes: a target of
        // 255 fits, one of 256 fills it and is read again with 512.
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors lead to the fallback; any other, such as EEXIST, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot rename without replacing: a hard link fails on an existing name,
    // so link then unlink for a file; a folder cannot be linked, so test first.
    struct stat st;
    if (lstat(from, &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (link(from, to) != 0) return errno;
        // Until this succeeds the file has both names, and same_file answers true for them.
        if (unlink(from) != 0) return errno;
        return 0;
    }
    // rename would replace an empty folder at `to` without an error.
    if (lstat(to, &st) == 0) return EEXIST;
    if (rename(from, to) != 0) return errno;
    return 0;
}

namespace {

// The folder holding `path`, flushed so that a rename into it survives a crash. Some file
// systems refuse to flush a folder; the rename itself is done then, so that is no failure.
void flush_folder_of(const char* path) {
    std::string folder(path);
    size_t slash = folder.rfind('/');
    // "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

int replace_file(const char* from, const char* to) {
    if (rename(from, to) != 0) return errno;
    flush_folder_of(to);
    return 0;
}

int flush_file(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is saved here because close may change it.
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // A file system that cannot flush a single file has nothing to flush it with.
    return error == EINVAL || error == EROFS ? 0 : error;
}

int remove_file(const char* path) { return unlink(path) == 0 ? 0 : errno; }

bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (lstat(a, &sa) != 0 || lstat(b, &sb) != 0) return false;
    if (S_ISDIR(sa.st_mode) || S_ISDIR(sb.st_mode)) return false;
    // Inode numbers are unique only within one file system, so the device must match as well. Two
    // hard links to one file compare equal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int make_directory(const char* path) { return mkdir(path, 0777) == 0 ? 0 : errno; }

int remove_directory(const char* path) { return rmdir(path) == 0 ? 0 : errno; }

std::string error_text(int error) { return std::strerror(error); }

uint32_t processor_count() {
    cpu_set_t set;
    // Counts the processors this process may run on: when it is bound to 2 of 8, the answer is 2.
    // The online count serves only when the mask cannot be read.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<uint32_t>(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<uint32_t>(n) : 1;
}

struct thread {
    pthread_t handle;
    void (*run)(void*);
    void* argument;
};

namespace {
void* thread_main(void* t) {
    thread* self = static_cast<thread*>(t);
    self->run(self->argument);
    return nullptr;
}
}  // namespace

thread* start_thread(void (*run)(void* argument), void* argument) {
    thread* t = static_cast<thread*>(std::malloc(sizeof(thread)));
    if (t == nullptr) return nullptr;
    // Both fields must be set before pthread_create, as the new thread may read them before that
    // call returns.
    t->run = run;
    t->argument = argument;
    if (pthread_create(&t->handle, nullptr, thread_main, t) != 0) {
        std::free(t);
        return nullptr;
    }
    return t;
}

// Must be called once for each started thread: the running thread reads this block, so it can be
// freed only after the join, and `t` is invalid afterwards.
void join_thread(thread* t) {
    pthread_join(t->handle, nullptr);
    std::free(t);
}

}  // namespace platform

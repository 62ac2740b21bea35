#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "folder_lock.h"

namespace platform {

namespace {

const char* const lock_path = ".discdeal/lock";

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor DISCDEAL_LOCK_FD names, or -1 when it names none.
int named_descriptor() {
    const char* value = std::getenv(lock_variable);
    if (value == nullptr || *value == '\0')
        return -1;
    long fd = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || fd > INT_MAX / 10)
            return -1;
        fd = fd * 10 + (*p - '0');
    }
    return fd <= INT_MAX ? static_cast<int>(fd) : -1;
}

// What stands in for the lock file where none can be made: the folder itself.
bool is_lock_object(const struct stat& held) {
    struct stat named;
    if (stat(lock_path, &named) == 0)
        return S_ISREG(held.st_mode) && same_file(held, named);
    return errno == ENOENT && stat(".", &named) == 0 && same_file(held, named);
}

// True when the chain script that started this process holds the lock on a descriptor it
// passed down. flock on a shared open file succeeds for every process sharing it, and fails
// while another open of the lock file holds the lock.
bool inherited_lock() {
    int fd = named_descriptor();
    struct stat held;
    if (fd < 0 || fstat(fd, &held) != 0 || !is_lock_object(held))
        return false;
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

lock_result lock_descriptor(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {lock_outcome::held, 0};
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return {lock_outcome::busy, 0};
    return {lock_outcome::failed, error};
}

// The lock file cannot be made: the disk is full or the folder cannot be written. Whoever
// holds the lock made the file, so while it is missing nobody holds it; the folder is locked in
// its stead, so that an undo can still run on a full disk.
lock_result lock_without_file(int why) {
    struct stat st;
    bool missing = lstat(lock_path, &st) != 0 && errno == ENOENT;
    if (!missing ||
        (why != ENOSPC && why != EDQUOT && why != EROFS && why != EACCES && why != EPERM))
        return {lock_outcome::failed, why};
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {lock_outcome::failed, why};
    return lock_descriptor(fd);
}

}  // namespace

lock_result lock_current_folder() {
    if (inherited_lock())
        return {lock_outcome::held, 0};
    if (mkdir(".discdeal", 0777) != 0 && errno != EEXIST)
        return lock_without_file(errno);
    // A lock file removed and made anew between open and flock would let two chains hold
    // locks on two files: the lock counts only while the name still leads to the locked file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            int why = errno;
            // A lock file there already serves read-only too, on a folder that cannot be written.
            fd = open(lock_path, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return lock_without_file(why);
        }
        lock_result taken = lock_descriptor(fd);
        if (taken.outcome != lock_outcome::held)
            return taken;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(lock_path, &named) == 0 && same_file(held, named))
            return {lock_outcome::held, 0};  // the descriptor stays open until the process ends
        close(fd);
    }
    return {lock_outcome::failed, EAGAIN};
}

}  // namespace platform

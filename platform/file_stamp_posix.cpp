/*
 * Reads a file's mode and time with stat and puts them back with chmod, then utimensat; a failed
 * chmod leaves the time untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "file_stamp.h"

namespace platform {

bool read_file_stamp(const char* path, file_stamp& stamp) {
    struct stat s;
    if (stat(path, &s) != 0)
        return false;
    // Drops the file type but keeps the set-id and sticky bits beside the nine rwx bits.
    stamp.mode = static_cast<uint32_t>(s.st_mode & 07777);
    stamp.seconds = static_cast<int64_t>(s.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(s.st_mtim.tv_nsec);
    return true;
}

int write_file_stamp(const char* path, const file_stamp& stamp) {
    if (chmod(path, static_cast<mode_t>(stamp.mode)) != 0)
        return errno;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time is not ours to keep
    times[1].tv_sec = static_cast<time_t>(stamp.seconds);
    times[1].tv_nsec = static_cast<long>(stamp.nanoseconds);
    // Flag 0 follows a symbolic link, as stat and chmod do above.
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : errno;
}

int seek_forward(std::FILE* file, int64_t bytes) {
    return fseeko(file, static_cast<off_t>(bytes), SEEK_CUR) == 0 ? 0 : errno;
}

}  // namespace platform

/*
 * Takes the time from lstat and the folder name from getcwd.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "file_facts.h"

namespace platform {

bool modification_time(const char* path, int64_t& seconds) {
    struct stat s;
    if (lstat(path, &s) != 0)
        return false;
    seconds = static_cast<int64_t>(s.st_mtime);
    return true;
}

std::string current_folder_name() {
    std::vector<char> buffer(4096);
    // Every failure retries with a doubled buffer, the last time at 2 MiB.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20))
            return "";
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
    // "/home/a" gives "a"; "/" gives an empty name.
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace platform

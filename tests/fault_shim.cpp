// A preload library for the fault tests: right before the n-th rename of a program
// (KO_FAULT_AT=n, counted from 1) it changes the folder as KO_FAULT says, "create:PATH" (a file
// appears there) or "remove:PATH" (the entry goes), so a program meets a folder that changed
// after it was checked.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void change_folder() {
    static int calls = 0;
    const char* at = std::getenv("KO_FAULT_AT");
    const char* what = std::getenv("KO_FAULT");
    if (at == nullptr || what == nullptr || ++calls != std::atoi(at))
        return;
    if (std::strncmp(what, "create:", 7) == 0) {
        int fd = open(what + 7, O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            if (write(fd, "intruder", 8) != 8)
                _exit(99);
            close(fd);
        }
    } else if (std::strncmp(what, "remove:", 7) == 0) {
        unlink(what + 7);
    }
}

}  // namespace

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned int flags) {
    using rename_function = int (*)(int, const char*, int, const char*, unsigned int);
    static rename_function real = reinterpret_cast<rename_function>(dlsym(RTLD_NEXT, "renameat2"));
    change_folder();
    return real(from_dir, from, to_dir, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
    using rename_function = int (*)(const char*, const char*);
    static rename_function real = reinterpret_cast<rename_function>(dlsym(RTLD_NEXT, "rename"));
    change_folder();
    return real(from, to);
}

// Fixtures shared by the end-to-end tests that image or burn disc folders: an album to split,
// with or without the desktop's own files below it, and the sectors a builder's -print-size
// reports.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e.h"

namespace fixture {

// A folder to split: an album of two discs, with the desktop's own files below it when
// cluttered (a large one, one at each level, and a folder named like one).
inline void make_album(const e2e::scratch_folder& f, bool cluttered) {
    for (const char* folder : {"album", "album/sub"}) mkdir(f.at(folder).c_str(), 0777);
    for (const char* name : {"a.jpg", "c.jpg", "d.jpg"})
        f.write(std::string("album/") + name, std::string(40000, name[0]));
    f.write("album/sub/b.jpg", std::string(5000, 'b'));
    if (!cluttered)
        return;
    f.write("album/.DS_Store", std::string(50000, 'x'));
    f.write("album/._a.jpg", "resource fork");
    f.write("album/sub/Thumbs.db", std::string(9000, 't'));
    f.write("album/sub/desktop.ini", "[.ShellClassInfo]");
    mkdir(f.at("album/._folder").c_str(), 0777);
    f.write("album/._folder/inside.jpg", std::string(3000, 'i'));
}

// The number a shell command prints first (a builder's -print-size), -1 when it fails.
inline int64_t printed_sectors(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char line[64] = "";
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    return pclose(pipe) == 0 && read ? std::atoll(line) : -1;
}

}  // namespace fixture

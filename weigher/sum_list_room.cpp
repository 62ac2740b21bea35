/*
 * Walks the tree under an entry and adds up the checksum line length of each plain file. Every
 * level joins its names to the path with a slash, so a file lying deeper costs a longer line. A
 * path that cannot be examined or opened ends the whole walk with an exception.
 */
#include "sum_list_room.h"

#include <cstdio>

#include "error_places.h"
#include "ko_error.h"
#include "platform.h"
#include "sum_lines.h"
#include "texts.h"

namespace {

[[noreturn]] void unreadable(const std::string& path) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", path.c_str());
    throw ko_error(texts::entry_unreadable.sjis, place::weigher::source,
                   place::weigher::entry_unreadable);
}

int64_t bytes_below(const std::string& path, const measure_request& request) {
    platform::entry_info info = platform::examine_entry(path.c_str());
    if (info.error != 0)
        unreadable(path);
    if (info.kind == platform::entry_kind::file)
        return static_cast<int64_t>(sha256_line_length(path));
    if (info.kind != platform::entry_kind::folder)
        return 0;
    platform::directory* dir = platform::open_directory(path.c_str());
    if (dir == nullptr)
        unreadable(path);
    int64_t bytes = 0;
    std::string name;
    while (platform::read_directory(dir, name)) {
        // The two dot names lead back to this folder and its parent, so following them would make
        // the recursion endless.
        if (name != "." && name != ".." && !left_out_below(request, name))
            bytes += bytes_below(path + "/" + name, request);
    }
    platform::close_directory(dir);
    return bytes;
}

}  // namespace

int64_t sum_list_bytes(const std::string& name, const measure_request& request) {
    return bytes_below(name, request);
}

#include "sizing.h"

#include <cstdio>

#include "error_places.h"
#include "ko_error.h"
#include "platform.h"
#include "texts.h"

int64_t round_up_to_block(int64_t size, int64_t block) {
    if (size <= 0)
        return 0;
    return ((size - 1) / block + 1) * block;
}

progress_meter::progress_meter()
    : shown(false), to_terminal(platform::is_terminal(2)), entries(0), last_shown_ms(0) {}

progress_meter::~progress_meter() {
    if (shown)
        std::fprintf(stderr, "\r%40s\r", "");
}

void progress_meter::count_entry() {
    ++entries;
    // Asking the clock for every entry would cost more than the counting itself.
    if (!to_terminal || entries % 256 != 0)
        return;
    int32_t now = platform::clock_ms();
    if (shown && now - last_shown_ms < 200)
        return;
    std::fprintf(stderr, "\rweigher: %llu entries", static_cast<unsigned long long>(entries));
    std::fflush(stderr);
    shown = true;
    last_shown_ms = now;
}

namespace {

[[noreturn]] void entry_unreadable(const std::string& path) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", path.c_str());
    throw ko_error(texts::entry_unreadable.sjis, place::weigher::source,
                   place::weigher::entry_unreadable);
}

bool is_dot_name(const std::string& name) {
    return name == "." || name == "..";
}

// Closes a directory reader however its scope is left.
struct open_folder {
    platform::directory* dir;
    explicit open_folder(const std::string& path) : dir(platform::open_directory(path.c_str())) {}
    ~open_folder() { platform::close_directory(dir); }
    open_folder(const open_folder&) = delete;
    open_folder& operator=(const open_folder&) = delete;
};

int64_t measure_folder(const std::string& path, int64_t block, progress_meter& progress) {
    open_folder folder(path);
    if (folder.dir == nullptr)
        entry_unreadable(path);
    int64_t total = block;  // the folder's own directory record
    std::string name;
    while (platform::read_directory(folder.dir, name)) {
        if (!is_dot_name(name))
            total += measure_entry(path + "/" + name, block, progress);
    }
    return total;
}

}  // namespace

int64_t measure_entry(const std::string& path, int64_t block, progress_meter& progress) {
    progress.count_entry();
    platform::entry_info info = platform::examine_entry(path.c_str());
    if (info.error != 0)
        entry_unreadable(path);
    switch (info.kind) {
        case platform::entry_kind::file:
        case platform::entry_kind::link:
            return round_up_to_block(info.size, block);
        case platform::entry_kind::folder:
            return measure_folder(path, block, progress);
        case platform::entry_kind::other:
            return 0;
        case platform::entry_kind::missing:
            break;
    }
    entry_unreadable(path);
}

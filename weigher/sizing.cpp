#include "sizing.h"

#include <cstdio>
#include <vector>

#include "entry_problem.h"
#include "error_places.h"
#include "ko_error.h"
#include "left_out.h"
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

bool left_out_below(const measure_request& request, const std::string& name) {
    return request.left_out != nullptr && is_left_out(*request.left_out, name);
}

namespace {

// Notes the entry for the report where the request gathers problems; else raises the error.
void entry_unreadable(const measure_request& request, const std::string& path) {
    if (request.unreadable != nullptr) {
        request.unreadable->push_back({path, &texts::unreadable_entry, 0, 0});
        return;
    }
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

void measure_folder(const std::string& path, const measure_request& request, int32_t iso_level,
                    int32_t udf_level, bool udf_relocated, progress_meter& progress,
                    measured_entry& m) {
    std::vector<std::string> names;
    {
        open_folder folder(path);
        if (folder.dir == nullptr) {
            entry_unreadable(request, path);
            return;
        }
        std::string name;
        while (platform::read_directory(folder.dir, name)) {
            if (!is_dot_name(name) && !left_out_below(request, name))
                names.push_back(name);
        }
    }
    m.bytes = request.block;  // the folder's own directory record
    std::vector<disc_entry> children;
    std::vector<nested_size> iso_sizes, udf_sizes;
    bool iso_moved = false, udf_moved = false;
    int32_t iso_child = child_level(disc_layout::iso, iso_level, iso_moved);
    int32_t udf_child = child_level(disc_layout::udf, udf_level, udf_moved);
    for (const std::string& name : names) {
        measured_entry c = measure_tree(path + "/" + name, name, request, iso_child, udf_child,
                                        udf_moved, progress);
        m.bytes += c.bytes;
        children.push_back(c.entry);
        iso_sizes.push_back(c.iso);
        udf_sizes.push_back(c.udf);
    }
    if (request.problems != nullptr)
        folder_problems(path, children, request.charset, *request.problems);
    if (request.iso)
        m.iso = folder_size(disc_layout::iso, m.entry, children, iso_sizes, iso_level, false);
    if (request.udf)
        m.udf =
            folder_size(disc_layout::udf, m.entry, children, udf_sizes, udf_level, udf_relocated);
}

}  // namespace

measured_entry measure_tree(const std::string& path, const std::string& name,
                            const measure_request& request, int32_t iso_level, int32_t udf_level,
                            bool udf_relocated, progress_meter& progress) {
    progress.count_entry();
    platform::entry_info info = platform::examine_entry(path.c_str());
    measured_entry m;
    if (info.error != 0) {
        entry_unreadable(request, path);
        return m;
    }
    m.entry.name = name;
    m.entry.udf_name = form_of(name, request.charset).udf_bytes;
    switch (info.kind) {
        case platform::entry_kind::file:
            m.entry.kind = disc_kind::file;
            m.entry.size = info.size;
            m.bytes = round_up_to_block(info.size, request.block);
            if (info.names > 1 && request.linked != nullptr)
                m.entry.linked_again = !request.linked->insert({info.volume, info.file}).second;
            break;
        case platform::entry_kind::link:
            m.entry.kind = disc_kind::link;
            m.bytes = round_up_to_block(info.size, request.block);
            if (request.iso || request.udf)
                m.entry.target_known = platform::read_link(path.c_str(), m.entry.target);
            if (request.problems != nullptr)
                link_problems(path, m.entry, *request.problems);
            break;
        case platform::entry_kind::folder:
            m.entry.kind = disc_kind::folder;
            measure_folder(path, request, iso_level, udf_level, udf_relocated, progress, m);
            return m;
        case platform::entry_kind::other:
            // A device or a pipe has no data, but the builders still give it records.
            m.entry.kind = info.device ? disc_kind::device : disc_kind::file;
            break;
        case platform::entry_kind::missing:
            entry_unreadable(request, path);
            return m;
    }
    if (request.iso)
        m.iso = leaf_size(disc_layout::iso, m.entry);
    if (request.udf)
        m.udf = leaf_size(disc_layout::udf, m.entry);
    return m;
}

int64_t measure_entry(const std::string& path, int64_t block, progress_meter& progress) {
    measure_request request;
    request.block = block;
    return measure_tree(path, path, request, 2, 2, false, progress).bytes;
}

int64_t disc_size(disc_layout layout, const measured_entry& m, int32_t identifier) {
    const nested_size& below = layout == disc_layout::iso ? m.iso : m.udf;
    return below.bytes + top_allowance(layout, m.entry, below, identifier);
}

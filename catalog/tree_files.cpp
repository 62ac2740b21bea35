/*
 * Turns one entry into a list of regular files by walking it depth first. list_tree starts walk
 * with is_entry set; walk examines a path, recurses into the names folder_names gives for a
 * folder, and otherwise appends a tree_file or a skipped path to the caller's listing. The disc
 * path is what gets recorded, while local_path's form serves to reach the disk. The code counts on
 * fail not returning.
 */
#include "tree_files.h"

#include <algorithm>

#include "failure.h"
#include "file_facts.h"
#include "left_out.h"
#include "platform.h"

namespace {

std::vector<std::string> folder_names(const std::string& local,
                                      const std::vector<std::string>& left_out) {
    platform::directory* dir = platform::open_directory(local.c_str());
    if (dir == nullptr)
        fail(place::catalog::folder_unreadable, "cannot read a folder", local + ": cannot open");
    std::vector<std::string> names;
    std::string name;
    while (platform::read_directory(dir, name)) {
        // "." and ".." must go, or walk would recurse without end.
        if (name != "." && name != ".." && !is_left_out(left_out, name))
            names.push_back(name);
    }
    platform::close_directory(dir);
    // std::string compares bytes as unsigned values, so the order does not depend on the locale.
    std::sort(names.begin(), names.end());
    return names;
}

void walk(const std::string& base, const std::string& path, bool is_entry,
          const std::vector<std::string>& left_out, tree_listing& out) {
    std::string local = local_path(base, path);
    platform::entry_info info = platform::examine_entry(local.c_str());
    // Tested ahead of the general error so that an absent entry gets its own message.
    if (info.kind == platform::entry_kind::missing && is_entry)
        fail(place::catalog::entry_missing, "an entry is not in its disc folder",
             local + " is missing (run runbat b.bat first)");
    if (info.error != 0 && info.kind != platform::entry_kind::missing)
        fail(place::catalog::folder_unreadable, "cannot examine an entry",
             local + ": " + platform::error_text(info.error));
    if (info.kind == platform::entry_kind::folder) {
        // left_out is matched against names below the entry, not against the entry itself.
        for (const std::string& name : folder_names(local, left_out))
            walk(base, path + "/" + name, false, left_out, out);
        return;
    }
    if (info.kind != platform::entry_kind::file) {
        out.skipped.push_back(path);
        return;
    }
    tree_file file;
    file.path = path;
    file.size = info.size;
    if (!platform::modification_time(local.c_str(), file.modified))
        fail(place::catalog::folder_unreadable, "cannot examine an entry",
             local + ": no modification time");
    out.files.push_back(file);
}

}  // namespace

std::string local_path(const std::string& base, const std::string& path) {
    return base.empty() ? path : base + "/" + path;
}

void list_tree(const std::string& base, const std::string& entry, tree_listing& listing,
               const std::vector<std::string>& left_out) {
    walk(base, entry, true, left_out, listing);
}

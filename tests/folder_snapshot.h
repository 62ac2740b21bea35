// What a folder holds, for end-to-end tests that move entries around and back: every path
// below the folder mapped to its content (files), its target (links) or a folder mark.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace e2e {

using folder_snapshot = std::map<std::string, std::string>;

inline void add_to_snapshot(const std::string& root, const std::string& relative,
                            folder_snapshot& out) {
    std::string path = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = relative.empty() ? name : relative + "/" + name;
        std::string full = root + "/" + child;
        struct stat st;
        if (lstat(full.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            out[child] = "<folder>";
            add_to_snapshot(root, child, out);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t n = readlink(full.c_str(), target, sizeof target);
            out[child] = "<link>" + std::string(target, n > 0 ? size_t(n) : 0);
        } else {
            std::ifstream in(full, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            out[child] = s.str();
        }
    }
    closedir(dir);
}

// Everything below `root`, leaving out the top-level names in `ignored`.
inline folder_snapshot snapshot_of(const std::string& root,
                                   const std::set<std::string>& ignored = {}) {
    folder_snapshot all;
    add_to_snapshot(root, "", all);
    folder_snapshot kept;
    for (const auto& entry : all) {
        std::string top = entry.first.substr(0, entry.first.find('/'));
        if (ignored.count(top) == 0)
            kept.insert(entry);
    }
    return kept;
}

// The files the chain itself writes into the folder it splits.
inline const std::set<std::string>& chain_files() {
    static const std::set<std::string> names = {"filelist.txt", "sizelist.txt", "c1.txt",
                                                "c2.txt",       "b.bat",        "b2.bat"};
    return names;
}

}  // namespace e2e

// A picture of a folder tree for the end-to-end tests that move people's files: every entry
// below a folder with its kind, its bytes (files) or its target (links), so that two pictures
// compare equal exactly when nothing was lost, added, changed or moved.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace tree {

// Relative path -> "f:" + content, "d", "l:" + target, or "?" for anything else.
using snapshot = std::map<std::string, std::string>;

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names in `folder`, "." and ".." left out.
inline std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(dir);
    return names;
}

inline void add_entry(const std::string& root, const std::string& relative, snapshot& out) {
    std::string path = root + "/" + relative;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        out[relative] = "missing";
    } else if (S_ISREG(st.st_mode)) {
        out[relative] = "f:" + file_bytes(path);
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        ssize_t n = readlink(path.c_str(), target, sizeof target);
        out[relative] = "l:" + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
        out[relative] = "d";
        for (const std::string& name : names_in(path)) add_entry(root, relative + "/" + name, out);
    } else {
        out[relative] = "?";
    }
}

// Everything below `root`, less the top-level names in `leave_out` and the chain's own state
// folder ".discdeal" (its lock file appears with the first program that runs).
inline snapshot take(const std::string& root, const std::set<std::string>& leave_out = {}) {
    snapshot s;
    for (const std::string& name : names_in(root)) {
        if (leave_out.count(name) == 0 && name != ".discdeal")
            add_entry(root, name, s);
    }
    return s;
}

// The first difference of two pictures, for a failure message; empty when they are equal.
inline std::string first_difference(const snapshot& before, const snapshot& after) {
    for (const auto& [path, what] : before) {
        auto it = after.find(path);
        if (it == after.end())
            return "lost: " + path;
        if (it->second != what)
            return "changed: " + path;
    }
    for (const auto& [path, what] : after) {
        if (before.count(path) == 0)
            return "appeared: " + path;
    }
    return "";
}

// The files the chain itself writes in the folder it works on.
inline const std::set<std::string>& chain_files() {
    static const std::set<std::string> names = {"filelist.txt", "sizelist.txt", "c1.txt",
                                                "c2.txt",       "b.bat",        "b2.bat",
                                                ".discdeal"};
    return names;
}

}  // namespace tree

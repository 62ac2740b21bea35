/*
 * Finds symbolic links that will dangle once the listed entries are spread over discs. The
 * assignment lines become a map from entry to disc number; each entry is then walked on the file
 * system, and each link's target is resolved purely as text and looked up in that same map. A link
 * is reported when the two disc numbers differ. The walk reads the current folder, so it has to
 * run while the entries are still in their original places.
 */
#include "link_check.h"

#include <map>

#include "platform.h"
#include "texts.h"

namespace {

// Empty parts are kept: "..//b/" gives "..", "", "b", "". The result has at least one part, even
// for an empty path, which lets resolve_link_target drop the last one unchecked.
std::vector<std::string> components_of(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The disc of the listed entry that holds `path`: the longest listed prefix of its components
// (an entry may itself be a path inside a split folder). False when no listed entry holds it.
bool disc_holding(const std::map<std::string, uint32_t>& discs, const std::string& path,
                  uint32_t& disc) {
    for (std::string prefix = path;;) {
        auto found = discs.find(prefix);
        if (found != discs.end()) {
            disc = found->second;
            return true;
        }
        size_t slash = prefix.rfind('/');
        if (slash == std::string::npos)
            return false;
        // Cutting at a slash compares whole components: "s/p/x" is tried, then "s/p", then "s",
        // while "s/pq" can't match an entry "s/p".
        prefix.resize(slash);
    }
}

// Every path below `entry` (the entry itself included), without following links; a folder that
// cannot be read is passed over, as the warning is only advice.
template <class Visit>
void walk(const std::string& entry, Visit visit) {
    // An explicit stack instead of recursion, so deep trees don't use up the call stack and one
    // directory is open at a time.
    std::vector<std::string> pending = {entry};
    while (!pending.empty()) {
        std::string path = pending.back();
        pending.pop_back();
        platform::entry_kind kind = platform::examine_entry(path.c_str()).kind;
        visit(path, kind);
        if (kind != platform::entry_kind::folder)
            continue;
        platform::directory* dir = platform::open_directory(path.c_str());
        if (dir == nullptr)
            continue;
        std::string name;
        while (platform::read_directory(dir, name)) {
            if (name != "." && name != "..")
                pending.push_back(path + "/" + name);
        }
        platform::close_directory(dir);
    }
}

}  // namespace

bool resolve_link_target(const std::string& link_path, const std::string& target,
                         std::string& resolved) {
    if (target.empty() || target[0] == '/')
        return false;
    std::vector<std::string> parts = components_of(link_path);
    parts.pop_back();  // the link's own name
    for (const std::string& part : components_of(target)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Checked at each step, so a target that climbs out and comes back, as "../../a/x"
            // from "a/l", is refused too.
            if (parts.empty())
                return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    if (parts.empty())
        return false;  // the folder itself
    resolved = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) resolved += "/" + parts[i];
    return true;
}

std::vector<link_to_other_disc> links_to_other_discs(const std::vector<std::string>& lines) {
    std::map<std::string, uint32_t> discs;
    uint32_t disc = 0;
    for (const std::string& line : lines) {
        if (line.empty())
            ++disc;
        else
            discs.emplace(line, disc);
    }
    std::vector<link_to_other_disc> found;
    for (const auto& entry : discs) {
        walk(entry.first, [&](const std::string& path, platform::entry_kind kind) {
            std::string target, resolved;
            uint32_t target_disc;
            if (kind != platform::entry_kind::link || !platform::read_link(path.c_str(), target))
                return;
            // The order matters: disc_holding needs `resolved`, and target_disc is set only when
            // it returns true.
            if (resolve_link_target(path, target, resolved) &&
                disc_holding(discs, resolved, target_disc) && target_disc != entry.second)
                found.push_back({path, target, entry.second, target_disc});
        });
    }
    return found;
}

void warn_of_links(const std::vector<link_to_other_disc>& links, std::FILE* out) {
    // Used as the format itself, so each translation must take two strings, then two unsigned
    // numbers, in this order.
    const char* text = texts::for_console(texts::link_to_other_disc, platform::console_is_utf8());
    for (const link_to_other_disc& l : links) {
        std::fprintf(out, text, l.link.c_str(), l.target.c_str(),
                     static_cast<unsigned>(l.link_disc), static_cast<unsigned>(l.target_disc));
    }
    std::fflush(out);
}

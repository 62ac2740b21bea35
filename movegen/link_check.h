// Symbolic links that the split breaks: a link inside an entry whose target lies in an entry
// that goes onto another disc points nowhere on its own disc. They are found before the move,
// from the assignment and the folder as it is, and named in a warning; nothing is refused.
// Only relative targets are followed (an absolute one does not depend on the split); a link
// whose target lies outside the listed entries is left alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct link_to_other_disc {
    std::string link;    // its path from the folder, "2019/album/latest"
    std::string target;  // as stored in the link
    uint32_t link_disc;
    uint32_t target_disc;
};

// The target's path from the folder, for a link at `link_path` (from the folder) whose stored
// target is relative: "." and ".." resolved by their names. False when it leaves the folder.
bool resolve_link_target(const std::string& link_path, const std::string& target,
                         std::string& resolved);

// Walks every entry the assignment lines name (in the current folder) and answers the links
// whose targets go onto another disc than their own, in the order found.
std::vector<link_to_other_disc> links_to_other_discs(const std::vector<std::string>& lines);

// Writes one warning a link on `out`, in the console's language.
void warn_of_links(const std::vector<link_to_other_disc>& links, std::FILE* out);

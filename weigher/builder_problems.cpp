#include "builder_problems.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "joliet.h"
#include "platform.h"

namespace {

std::string path_of(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The bridge builder numbers names that map to one ISO 9660 identifier with three base-36
// digits: it gives up past 36^3 of them. Its identifiers are upper-cased, other bytes '_', cut
// at 31 characters; names alike so are counted together, which may count more than it does.
constexpr size_t most_alike_identifiers = 46656;

std::string identifier_key(const std::string& name) {
    std::string key = name.substr(0, 31);
    for (char& c : key) {
        unsigned char b = static_cast<unsigned char>(c);
        c = std::isalnum(b) && b < 0x80 ? static_cast<char>(std::toupper(b)) : '_';
    }
    return key;
}

// Measured with genisoimage: it never ended on 33 of 1,000 link targets of 343 to 980 bytes;
// from 1,024 bytes on it has ended.
constexpr size_t bridge_target_hang_from = 343;
constexpr size_t bridge_target_hang_below = 1024;

// The first 64 characters of a name, as bytes, in the charsets the bridge builder may read it
// in: the charset given, or without one both the C locale's (a byte a character) and UTF-8.
std::vector<std::string> joliet_prefixes(const std::string& name, name_charset charset) {
    std::vector<std::string> keys{name.substr(0, joliet::short_names)};
    size_t end = 0;
    if (charset == name_charset::widest || charset == name_charset::utf8) {
        for (int characters = 0; end < name.size(); ++end) {
            bool starts = (static_cast<unsigned char>(name[end]) & 0xC0) != 0x80;
            if (starts && ++characters > joliet::short_names)
                break;
        }
        if (charset == name_charset::utf8)
            keys.clear();
    } else if (charset == name_charset::cp932) {
        for (int characters = 0; end < name.size() && characters < joliet::short_names;
             ++characters) {
            unsigned char b = static_cast<unsigned char>(name[end]);
            end += (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
        }
        keys.clear();
    }
    if (keys.empty() || end > keys.front().size())
        keys.push_back(name.substr(0, end));
    return keys;
}

}  // namespace

void folder_problems(const std::string& path, const std::vector<disc_entry>& children,
                     name_charset charset, std::vector<disc_problem>& problems) {
    std::unordered_map<std::string, size_t> joliet_first[2];
    std::unordered_map<std::string, size_t> alike;
    std::vector<bool> clashing(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const disc_entry& c = children[i];
        std::string here = path_of(path, c.name);
        std::vector<std::string> keys = joliet_prefixes(c.name, charset);
        for (size_t k = 0; k < keys.size(); ++k) {
            auto first = joliet_first[k].emplace(keys[k], i);
            if (first.second)
                continue;
            // Both names are named, the first once.
            size_t earlier = first.first->second;
            if (!clashing[earlier])
                problems.push_back({path_of(path, children[earlier].name),
                                    &texts::joliet_name_clash, false, true});
            clashing[earlier] = clashing[i] = true;
            problems.push_back({here, &texts::joliet_name_clash, false, true});
            break;
        }
        if (++alike[identifier_key(c.name)] == most_alike_identifiers + 1)
            problems.push_back({here, &texts::iso_names_exhausted, false, true});
        if (form_of(c.name, charset).characters > joliet::long_names)
            problems.push_back({here, &texts::joliet_name_cut, false, false});
    }
}

void link_problems(const std::string& path, const disc_entry& link,
                   std::vector<disc_problem>& problems) {
    if (!link.target_known)
        return;
    const std::string& target = link.target;
    size_t longest_part = 0, part = 0;
    for (char c : target) {
        part = c == '/' ? 0 : part + 1;
        longest_part = std::max(longest_part, part);
    }
    bool iso_refuses = target.size() >= 1024 || longest_part > 255;
    bool bridge_hangs =
        target.size() >= bridge_target_hang_from && target.size() < bridge_target_hang_below;
    if (iso_refuses && bridge_hangs)
        problems.push_back({path, &texts::link_target_nowhere, true, true});
    else if (iso_refuses)
        problems.push_back(
            {path,
             target.size() >= 1024 ? &texts::link_target_too_long : &texts::link_part_too_long,
             true, false});
    else if (bridge_hangs)
        problems.push_back({path, &texts::link_target_stalls, false, true});
}

bool stops_layouts(const disc_problem& p, bool iso, bool udf) {
    return (iso && p.stops_iso) || (udf && p.stops_udf);
}

void warn_of_cut_names(const std::vector<disc_problem>& problems, bool warn) {
    if (!warn)
        return;
    bool utf8 = platform::console_is_utf8();
    std::fflush(stdout);
    for (const disc_problem& p : problems) {
        if (!p.stops_iso && !p.stops_udf)
            std::fprintf(stderr, "%s: %s\n", p.name.c_str(), texts::for_console(*p.what, utf8));
    }
    std::fflush(stderr);
}

#include "iso9660.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace iso9660 {

int32_t padded_identifier(int32_t identifier_length) {
    return identifier_length + (identifier_length % 2 == 0 ? 1 : 0);
}

int32_t record_length(int32_t identifier_length, int32_t system_use) {
    int32_t length = record_fixed + padded_identifier(identifier_length) + system_use;
    return length + length % 2;
}

int32_t path_table_record(int32_t identifier_length) {
    return 8 + identifier_length + identifier_length % 2;
}

namespace {

int32_t digits_of(int64_t n) {
    int32_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// The identifier's length before any clash number.
int32_t plain_identifier(const std::string& name, bool folder) {
    int64_t n = static_cast<int64_t>(name.size());
    if (folder)
        return static_cast<int32_t>(std::min<int64_t>(31, n));
    size_t dot = name.rfind('.');
    bool needs_dot = dot == std::string::npos || dot == 0;
    return static_cast<int32_t>(std::min<int64_t>(31, n + (needs_dot ? 1 : 0)) + 2);
}

// Names alike under this key may clash in either builder: the key is coarser than both
// builders' mappings (it also merges the '.' before an extension with other bytes).
std::string clash_key(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return key;
}

}  // namespace

std::vector<int32_t> identifier_bounds(const std::vector<const std::string*>& names,
                                       const std::vector<bool>& folders) {
    std::vector<int32_t> plain(names.size());
    std::unordered_map<std::string, int64_t> alike;
    std::vector<std::string> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        plain[i] = plain_identifier(*names[i], folders[i]);
        keys[i] = clash_key(*names[i]);
        ++alike[keys[i]];
    }
    int64_t cut = 0;  // names near the limit, which may clash with each other once cut
    for (size_t i = 0; i < names.size(); ++i)
        if (plain[i] >= (folders[i] ? 28 : 30))
            ++cut;
    std::vector<int32_t> bounds(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        int32_t limit = folders[i] ? 31 : 33;
        bool near_limit = plain[i] >= (folders[i] ? 28 : 30);
        int64_t group = alike[keys[i]] + (near_limit ? cut : 0);
        if (group <= 1) {
            bounds[i] = plain[i];
            continue;
        }
        int32_t digits = std::max<int32_t>(3, digits_of(group - 1));
        bounds[i] = std::min(limit, plain[i] + digits);
    }
    return bounds;
}

std::vector<std::string> exact_identifiers(const std::vector<const std::string*>& names,
                                           const std::vector<bool>& folders) {
    std::vector<std::string> ids(names.size());
    std::unordered_map<std::string, int64_t> alike;
    for (const std::string* name : names) ++alike[clash_key(*name)];
    bool numbered = false;  // some names of the folder may be numbered
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = *names[i];
        size_t dot = name.rfind('.');
        // A byte above 0x7F is one character in the C locale, part of one in a UTF-8 locale:
        // the identifier, and so its place, depends on the locale.
        bool ascii = true;
        for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii || name.size() > 27 || dot == 0 || alike[clash_key(name)] > 1) {
            numbered = true;
            continue;
        }
        std::string& id = ids[i];
        id = name;
        for (size_t k = 0; k < id.size(); ++k) {
            char& c = id[k];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (k == dot)
                c = '.';
            else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                c = '_';
        }
        if (!folders[i])
            id += dot == std::string::npos ? ".;1" : ";1";
    }
    // A name ending in digits could be taken for another's numbered form and be numbered too.
    if (numbered) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = *names[i];
            size_t end = name.rfind('.');
            if (end == std::string::npos || folders[i])
                end = name.size();
            if (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
                ids[i].clear();
        }
    }
    return ids;
}

int64_t extent_sectors(const std::vector<int32_t>& lengths) {
    int64_t sectors = 0;
    int64_t used = sector_bytes;
    for (int32_t l : lengths) {
        if (used + l > sector_bytes) {
            ++sectors;
            used = 0;
        }
        used += l;
    }
    return sectors;
}

int64_t extents_of(int64_t size, int64_t extent_bytes) {
    if (size <= 0)
        return 1;
    return (size - 1) / extent_bytes + 1;
}

int64_t extent_sectors_bound(std::vector<int32_t>& lengths) {
    if (lengths.empty())
        return 0;
    std::sort(lengths.begin(), lengths.end(), std::greater<int32_t>());
    int64_t total = 0;
    for (int32_t l : lengths) total += l;
    // With S sectors, (S - 1) * 2048 <= total - 1 + the waste before S - 1 records, each waste
    // less than the record that follows it: at most the S - 1 largest lengths less one each.
    int64_t sectors = 1;
    int64_t waste = 0;
    while (sectors < static_cast<int64_t>(lengths.size())) {
        int64_t next_waste = waste + lengths[static_cast<size_t>(sectors - 1)] - 1;
        if (sectors * sector_bytes > total - 1 + next_waste)
            break;
        waste = next_waste;
        ++sectors;
    }
    return sectors;
}

int64_t record_allowance(int64_t length, int32_t largest) {
    int64_t usable = sector_bytes - (largest - 1);
    return (length * sector_bytes + usable - 1) / usable;
}

}  // namespace iso9660

#include "iso9660.h"

#include <algorithm>
#include <functional>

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

int32_t identifier_bound(int64_t name_bytes, bool folder, int32_t clash_digits) {
    int64_t digits = std::max<int32_t>(clash_digits, 3);
    if (folder)
        return static_cast<int32_t>(std::min<int64_t>(31, name_bytes + digits));
    // name, '.', extension: at most 31 characters, then ";1".
    return static_cast<int32_t>(std::min<int64_t>(31, name_bytes + 1 + digits) + 2);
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

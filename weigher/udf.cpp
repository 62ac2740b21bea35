#include "udf.h"

#include <algorithm>

#include "disc_entry.h"

namespace udf {

int32_t identifier_descriptor(int64_t name_bytes) {
    int64_t length = 38 + 1 + std::min<int64_t>(254, name_bytes);
    return static_cast<int32_t>((length + 3) / 4 * 4);
}

int64_t file_sectors(int64_t size) {
    // A File Entry has 176 bytes before its descriptors; short descriptors are 8 bytes.
    const int64_t extent_limit = (int64_t(1) << 30) - sector_bytes;
    int64_t descriptors = size <= 0 ? 0 : (size - 1) / extent_limit + 1;
    int64_t entry_bytes = 176 + 8 * descriptors;
    return sectors_for(entry_bytes) + sectors_for(size);
}

int64_t link_sectors(const std::string& target, bool target_known) {
    // Each path component is 4 bytes and its name.
    int64_t components = target_known ? static_cast<int64_t>(target.size()) + 4 : 1024;
    for (char c : target)
        if (c == '/')
            components += 4;
    // The builder embeds a target that fits in the File Entry (2048 less its 176-byte head).
    return 1 + (components <= sector_bytes - 176 ? 0 : sectors_for(components));
}

}  // namespace udf

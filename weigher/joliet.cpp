#include "joliet.h"

#include <algorithm>

#include "iso9660.h"

namespace joliet {

int32_t name_characters(int64_t name_bytes) {
    return static_cast<int32_t>(std::min<int64_t>(64, name_bytes));
}

int32_t fewest_characters(int64_t name_bytes) {
    return static_cast<int32_t>(std::min<int64_t>(64, (name_bytes + 2) / 3));
}

// Measured: "/" + 60 + "/" + 60 characters is left out. Whether the leading "/" counts is not
// known, so a path counts as left out only from 121 characters without it.
bool beyond_joliet_paths(int32_t path_characters) {
    return path_characters >= 121;
}

int32_t record_length(int64_t name_bytes) {
    return iso9660::record_length(2 * name_characters(name_bytes), 0);
}

int32_t path_table_record(int64_t name_bytes) {
    return iso9660::path_table_record(2 * name_characters(name_bytes));
}

}  // namespace joliet

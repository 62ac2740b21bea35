#include "joliet.h"

#include <algorithm>

#include "iso9660.h"

namespace joliet {

int32_t name_characters(int64_t name_bytes, int32_t limit) {
    return static_cast<int32_t>(std::min<int64_t>(limit, name_bytes));
}

int32_t record_length(int64_t name_bytes, int32_t limit) {
    return iso9660::record_length(2 * name_characters(name_bytes, limit), 0);
}

int32_t path_table_record(int64_t name_bytes, int32_t limit) {
    return iso9660::path_table_record(2 * name_characters(name_bytes, limit));
}

}  // namespace joliet

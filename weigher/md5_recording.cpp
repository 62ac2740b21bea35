#include "md5_recording.h"

namespace {

// The UDF bridge's builder records no MD5s; links and folders have no data to sum.
bool recorded(disc_layout layout, const disc_entry& entry) {
    return layout == disc_layout::iso && entry.kind == disc_kind::file;
}

}  // namespace

int32_t md5_record_bytes(disc_layout layout, const disc_entry& entry) {
    return recorded(layout, entry) ? md5_field_bytes : 0;
}

int64_t md5_array_bytes(disc_layout layout, const disc_entry& entry) {
    return recorded(layout, entry) ? md5_slot_bytes : 0;
}

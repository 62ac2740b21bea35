#include "rock_ridge.h"

#include "iso9660.h"

namespace rock_ridge {

namespace {

// An NM or SL entry holds at most 250 bytes after its 5-byte header.
constexpr int64_t entry_payload = 250;

int32_t entries_for(int64_t payload) {
    return static_cast<int32_t>(payload <= 0 ? 1 : (payload - 1) / entry_payload + 1);
}

}  // namespace

int32_t nm_bytes(int64_t name_bytes) {
    return static_cast<int32_t>(5 * entries_for(name_bytes) + name_bytes);
}

int32_t sl_bytes(const std::string& target, bool target_known) {
    if (!target_known)
        return sl_bytes(std::string(1024, 'x'), true);
    // Each component record is 2 bytes and its content ("/", "." and ".." have none); a
    // component longer than one record holds is split.
    int64_t payload = 0;
    size_t at = 0;
    while (at <= target.size()) {
        size_t slash = target.find('/', at);
        if (slash == std::string::npos)
            slash = target.size();
        int64_t length = static_cast<int64_t>(slash - at);
        if (length == 1 && target[at] == '.')
            length = 0;
        if (length == 2 && target.compare(at, 2, "..") == 0)
            length = 0;
        payload += 2 * ((length - 1) / 248 + 1) + length;
        at = slash + 1;
    }
    return static_cast<int32_t>(5 * entries_for(payload) + payload);
}

int32_t dot_system_use(const style& s) {
    return (s.rr_entry ? rr_bytes : 0) + px_bytes + tf_bytes;
}

written_record write_record(const style& s, int32_t identifier_length, int64_t name_bytes,
                            int32_t link_bytes, int32_t extra) {
    struct entry {
        int32_t bytes;
        bool splits;
    };
    int32_t nm = nm_bytes(name_bytes);
    const entry bridge_order[] = {{rr_bytes, false},  {nm, true},        {px_bytes, false},
                                  {link_bytes, true}, {tf_bytes, false}, {extra, false}};
    const entry iso_order[] = {{px_bytes, false},  {tf_bytes, false}, {nm, true},
                               {link_bytes, true}, {extra, false},    {0, false}};
    const entry* order = s.rr_entry ? bridge_order : iso_order;
    int32_t head = iso9660::record_fixed + iso9660::padded_identifier(identifier_length);
    int32_t whole = head;
    for (int k = 0; k < 6; ++k) whole += order[k].bytes;
    whole += whole % 2;
    if (whole <= s.whole_limit)
        return {whole, 0};
    int32_t used = head;
    int32_t continued = 0;
    bool full = false;
    for (int k = 0; k < 6; ++k) {
        const entry& e = order[k];
        if (e.bytes == 0)
            continue;
        if (!full && used + e.bytes <= s.filled_limit) {
            used += e.bytes;
            continue;
        }
        // The first entry that does not fit: split it if it may be and a piece fits.
        if (!full && e.splits && s.filled_limit - used > 5) {
            continued += e.bytes - (s.filled_limit - used) + 5;
            used = s.filled_limit;
        } else {
            continued += e.bytes;
        }
        full = true;
    }
    used += ce_bytes;
    return {used + used % 2, continued + continued % 2};
}

}  // namespace rock_ridge

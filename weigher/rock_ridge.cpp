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

int32_t system_use(const style& s, int64_t name_bytes, int32_t link_bytes, int32_t extra) {
    return (s.rr_entry ? rr_bytes : 0) + nm_bytes(name_bytes) + px_bytes + tf_bytes + link_bytes +
           extra;
}

int32_t dot_system_use(const style& s) {
    return (s.rr_entry ? rr_bytes : 0) + px_bytes + tf_bytes;
}

written_record write_record(int32_t identifier_length, int32_t system_use) {
    int32_t whole = iso9660::record_length(identifier_length, system_use);
    if (whole <= iso9660::largest_record)
        return {whole, 0};
    int32_t kept = iso9660::largest_record - iso9660::record_fixed -
                   iso9660::padded_identifier(identifier_length) - ce_bytes;
    // 16 bytes: the headers of an NM and an SL entry split in two, and the even length.
    int32_t rest = system_use - kept + 16;
    return {iso9660::largest_record, rest + rest % 2};
}

}  // namespace rock_ridge

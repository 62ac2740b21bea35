// Rock Ridge (RRIP over SUSP), sized: the System Use entries the image builders write in each
// directory record, and the continuation area (CE) that takes what does not fit in a record of
// 254 bytes. Entries written: PX (POSIX attributes, 36 bytes), TF (modify, access and change
// times, 26 bytes), NM (the name's bytes, 5-byte header, split at 250 bytes), SL (a link's
// target as components) and, for one builder, the RR flags entry (5 bytes). The root's SP and
// ER entries belong to the empty volume and are not counted here.
#pragma once

#include <cstdint>
#include <string>

namespace rock_ridge {

struct style {
    bool rr_entry;  // writes the 5-byte RR entry in every record
};

constexpr int32_t px_bytes = 36;
constexpr int32_t tf_bytes = 26;
constexpr int32_t ce_bytes = 28;
constexpr int32_t rr_bytes = 5;

// NM entries for a name of `name_bytes` bytes.
int32_t nm_bytes(int64_t name_bytes);

// SL entries for a link target; an unknown target is charged as one of 1,024 bytes.
int32_t sl_bytes(const std::string& target, bool target_known);

// The System Use bytes of a record: its entries in full, before any go to a continuation area.
// `extra` counts the relocation entries (CL, PL, RE) where a record has them.
int32_t system_use(const style& s, int64_t name_bytes, int32_t link_bytes, int32_t extra);

// The System Use of "." and ".." of a directory: PX and TF (and RR).
int32_t dot_system_use(const style& s);

// How a record with `identifier_length` and `system_use` bytes is written: its length in the
// directory extent, and the bytes it puts in a continuation area (0 when all fit). Where they
// do not fit the record is filled to 254 bytes with a CE entry that points at the rest; the rest
// is charged with room for the headers of the entries split between record and area.
struct written_record {
    int32_t length;
    int32_t continued;
};
written_record write_record(int32_t identifier_length, int32_t system_use);

}  // namespace rock_ridge

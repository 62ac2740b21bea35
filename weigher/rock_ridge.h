// Rock Ridge (RRIP over SUSP), sized: the System Use entries the image builders write in each
// directory record, and the continuation area (CE) that takes what does not fit in a record of
// 254 bytes. Entries written: PX (POSIX attributes, 36 bytes), TF (modify, access and change
// times, 26 bytes), NM (the name's bytes, 5-byte header, split at 250 bytes), SL (a link's
// target as components), PN (a device's numbers, 20 bytes) and, for one builder, the RR flags
// entry (5 bytes). The root's SP and
// ER entries belong to the empty volume and are not counted here.
#pragma once

#include <cstdint>
#include <string>

namespace rock_ridge {

// How a builder writes the entries: in which order, and when it starts a continuation area.
struct style {
    bool rr_entry;         // writes the 5-byte RR entry first in every record
    int32_t whole_limit;   // a record up to this length keeps every entry
    int32_t filled_limit;  // else entries fill it up to this length, then comes the CE entry
};
// xorriso: PX, TF, NM, SL; a record of up to 254 bytes holds them all.
constexpr style iso_builder{false, 254, 254 - 28};
// genisoimage: RR, NM, PX, SL, TF, then relocation entries; past 222 bytes the rest is continued.
constexpr style bridge_builder{true, 222, 222};

constexpr int32_t px_bytes = 36;
constexpr int32_t tf_bytes = 26;
constexpr int32_t ce_bytes = 28;
constexpr int32_t rr_bytes = 5;
// A device's numbers.
constexpr int32_t pn_bytes = 20;

// NM entries for a name of `name_bytes` bytes.
int32_t nm_bytes(int64_t name_bytes);

// SL entries for a link target; an unknown target is charged as one of 1,024 bytes.
int32_t sl_bytes(const std::string& target, bool target_known);

// The System Use of "." and ".." of a directory: PX and TF (and RR).
int32_t dot_system_use(const style& s);

// How a record is written: its length in the directory extent, and the bytes it puts in a
// continuation area (0 when all fit). `link_bytes` are its SL entries (0 for no link), `extra`
// its relocation entries (CL, PL or RE) where it has them. An NM or SL entry that does not fit
// is split between record and area, with a header in each.
struct written_record {
    int32_t length;
    int32_t continued;
};
written_record write_record(const style& s, int32_t identifier_length, int64_t name_bytes,
                            int32_t link_bytes, int32_t extra);

}  // namespace rock_ridge

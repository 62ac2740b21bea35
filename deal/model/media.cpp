#include "model/media.h"

#include <cstring>

// The fixed room is the larger of what the two image layouts need for an empty folder, each
// measured on an empty folder with a one-character volume label (xorriso 1.5.4, genisoimage
// 1.1.11), plus 16 sectors for the rounding of the structures that grow with the entries (path
// tables, the top folder's extents, UDF's root, the last sector of xorriso's checksum array).
// xorriso's image is measured as written with its MD5 recording (the checksum tags and the
// session's slot take 2 sectors; its -print-size leaves them out); genisoimage records none:
//   xorriso -as mkisofs -iso-level 3 -R -J --md5 -V 0 (written)        185 + 16 = 201
//   genisoimage -iso-level 3 -R -J -udf -allow-limited-size -V 0       423 + 16 = 439
// The recording's 32 bytes per file are in weigher's sizes (md5_recording.h). An end-to-end
// test measures them again, so a builder that needs more fails it.
const int64_t volume_room_sectors = 439;

const medium media[] = {
    {"cd74", 333000},       // 74 minutes of 75 sectors a second
    {"cd80", 360000},       // 80 minutes
    {"dvd-r", 2298496},     // 4,707,319,808 bytes
    {"dvd+r", 2295104},     // 4,700,372,992 bytes
    {"dvd-r-dl", 4171712},  // 8,543,666,176 bytes
    {"dvd+r-dl", 4173824},  // 8,547,991,552 bytes
    {"bd25", 12219392},     // single layer, 25,025,314,816 bytes
    {"bd50", 24438784},     // dual layer
    {"bd100", 48878592},    // BDXL, three layers
    {"bd128", 62500864},    // BDXL, four layers
};
const size_t media_count = sizeof(media) / sizeof(media[0]);

const medium* find_medium(const char* name) {
    for (const medium& m : media) {
        if (std::strcmp(m.name, name) == 0)
            return &m;
    }
    return nullptr;
}

int64_t medium_capacity(const medium& m) {
    return (m.sectors - volume_room_sectors) * sector_bytes;
}

std::string medium_figures(const medium& m) {
    return std::to_string(m.sectors) + " " + std::to_string(medium_capacity(m)) + "\n";
}

std::string medium_names() {
    std::string names;
    for (const medium& m : media) names += std::string(" ") + m.name;
    return names;
}

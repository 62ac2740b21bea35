// The media deal knows by name: each one's size in 2048-byte sectors and the capacity deal packs
// onto for it, the sectors less the fixed room every volume takes whatever it holds. The table
// is the one source of these figures: the image script asks deal for them (-m).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct medium {
    const char* name;  // lower case, compared exactly
    int64_t sectors;   // 2048-byte sectors a blank disc holds
};

constexpr int64_t sector_bytes = 2048;

// Sectors of every volume that no entry can use: see the table's comment for how it was
// measured.
extern const int64_t volume_room_sectors;

extern const medium media[];
extern const size_t media_count;

// The medium named exactly `name`, or nullptr when there is none.
const medium* find_medium(const char* name);

// The bytes deal may pack onto one disc of the medium.
int64_t medium_capacity(const medium& m);

// The answer to a query: the medium's sectors and capacity, "2298496 4706420736\n".
std::string medium_figures(const medium& m);

// The names of the table in order, each after one space: " cd74 cd80 ...".
std::string medium_names();

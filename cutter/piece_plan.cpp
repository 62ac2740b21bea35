#include "piece_plan.h"

#include <algorithm>
#include <cstdio>

int64_t largest_piece(int64_t capacity) {
    int64_t piece = (capacity - piece_record_room) / sector_bytes * sector_bytes;
    return piece > join_room ? piece : 0;
}

namespace {

int64_t rounded_up(int64_t bytes) {
    return (bytes + sector_bytes - 1) / sector_bytes * sector_bytes;
}

}  // namespace

bool plan_pieces(int64_t size, int64_t capacity, piece_plan& plan) {
    plan = piece_plan{};
    int64_t largest = largest_piece(capacity);
    if (largest == 0)
        return false;
    if (size <= capacity - piece_record_room)
        return true;
    // The fewest pieces for which the last one still leaves the join files their room; pieces
    // of about equal size where they allow it, else larger ones before a smaller last one.
    int64_t last_room = largest - join_room;
    int64_t first = (size - last_room + largest - 1) / largest + 1;
    for (int64_t count = first; count <= most_pieces; ++count) {
        int64_t each = std::max(rounded_up((size + count - 1) / count),
                                rounded_up((size - last_room + count - 2) / (count - 1)));
        each = std::min(each, largest);
        int64_t last = size - (count - 1) * each;
        if (last >= 0 && last <= last_room) {
            plan.count = static_cast<uint32_t>(count);
            plan.piece_size = each;
            plan.last_size = last;
            return true;
        }
    }
    return false;
}

int64_t piece_bytes(const piece_plan& plan, uint32_t index) {
    return index + 1 == plan.count ? plan.last_size : plan.piece_size;
}

int64_t piece_start(const piece_plan& plan, uint32_t index) {
    return static_cast<int64_t>(index) * plan.piece_size;
}

std::string piece_name(const std::string& name, uint32_t index, uint32_t count) {
    int width = count >= 1000 ? 4 : count >= 100 ? 3 : 2;
    char part[32];
    std::snprintf(part, sizeof part, ".part%0*uof%0*u", width, index + 1, width, count);
    return name + part;
}

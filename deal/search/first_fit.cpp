#include "search/first_fit.h"

#include "first_fit_tree.h"

namespace {

// The largest disc total that still takes a group of `size`: total + size <= capacity, decided
// on the exact values, so that a sum beyond the 64-bit range never wraps round and passes for
// a small one. False when no total at all takes the group.
bool largest_total_taking(int64_t size, int64_t capacity, int64_t& limit) {
    if (size < 0 && capacity > INT64_MAX + size) {
        limit = INT64_MAX;  // every total fits
        return true;
    }
    if (size > 0 && capacity < INT64_MIN + size)
        return false;
    limit = capacity - size;
    return true;
}

}  // namespace

void place_first_fit(const ko_array<file_group>& groups, int64_t capacity, ko_array<disc>& discs) {
    first_fit_tree totals;
    for (uint32_t d = 0; d < discs.count(); ++d) totals.add_disc(discs[d].total_size);
    for (uint32_t g = 0; g < groups.count(); ++g) {
        int64_t size = groups[g].total_size;
        int64_t limit;
        // A sum equal to the capacity fits; the lowest-numbered disc with room takes it.
        uint32_t d = largest_total_taking(size, capacity, limit) ? totals.first_at_most(limit)
                                                                 : discs.count();
        if (d == discs.count()) {
            discs.resize(d + 1);
            totals.add_disc(0);
        }
        discs[d].groups.append(g);
        discs[d].total_size += size;
        totals.set(d, discs[d].total_size);
    }
}

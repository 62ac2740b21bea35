#include "first_fit.h"

namespace {

// total + size <= capacity, decided on the exact sum: a sum beyond the 64-bit range must not
// wrap round and pass for a small one.
bool fits(int64_t total, int64_t size, int64_t capacity) {
    if (size > 0 && total > INT64_MAX - size)
        return false;
    if (size < 0 && total < INT64_MIN - size)
        return true;
    return total + size <= capacity;
}

}  // namespace

void place_first_fit(const ko_array<file_group>& groups, int64_t capacity, ko_array<disc>& discs) {
    for (uint32_t g = 0; g < groups.count(); ++g) {
        int64_t size = groups[g].total_size;
        uint32_t d = 0;
        // A sum equal to the capacity fits; later discs are not looked at.
        while (d < discs.count() && !fits(discs[d].total_size, size, capacity)) ++d;
        if (d == discs.count())
            discs.resize(d + 1);
        discs[d].groups.append(g);
        discs[d].total_size += size;
    }
}

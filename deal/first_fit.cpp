#include "first_fit.h"

void place_first_fit(const ko_array<file_group>& groups, int64_t capacity, ko_array<disc>& discs) {
    for (uint32_t g = 0; g < groups.count(); ++g) {
        int64_t size = groups[g].total_size;
        uint32_t d = 0;
        // A sum equal to the capacity fits; later discs are not looked at.
        while (d < discs.count() && discs[d].total_size + size > capacity) ++d;
        if (d == discs.count())
            discs.resize(d + 1);
        discs[d].groups.append(g);
        discs[d].total_size += size;
    }
}

#include "search/first_fit.h"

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

// The least disc total over every range of a tree of positions, so that the first disc a
// group fits on is found from the root in one descent instead of a look at every disc.
// Leaves past the last disc hold the greatest total and only ever match a limit that every
// total meets, which the caller tells apart by the position.
class least_totals {
  public:
    // Owns its storage; raises the ko_array errors when it cannot be had.
    void add_disc(int64_t total) {
        if (count == leaves)
            grow();
        set(count++, total);
    }

    void set(uint32_t position, int64_t total) {
        uint32_t node = leaves + position;
        tree[node] = total;
        for (node /= 2; node >= 1; node /= 2) {
            int64_t left = tree[2 * node], right = tree[2 * node + 1];
            tree[node] = left < right ? left : right;
        }
    }

    // The lowest position whose total is at most `limit`; `count` when there is none.
    uint32_t first_at_most(int64_t limit) const {
        if (count == 0 || tree[1] > limit)
            return count;
        uint32_t node = 1;
        while (node < leaves) node = tree[2 * node] <= limit ? 2 * node : 2 * node + 1;
        uint32_t position = node - leaves;
        return position < count ? position : count;
    }

  private:
    // Doubles the leaves, keeping the totals of the discs there are.
    void grow() {
        uint32_t wider = leaves == 0 ? 1 : 2 * leaves;
        ko_value_array<int64_t> totals;
        for (uint32_t p = 0; p < count; ++p) totals.append(tree[leaves + p]);
        tree.fill(INT64_MAX, 2 * wider);
        leaves = wider;
        uint32_t known = count;
        count = 0;
        for (uint32_t p = 0; p < known; ++p) tree[leaves + count++] = totals[p];
        for (uint32_t node = leaves - 1; node >= 1; --node) {
            int64_t left = tree[2 * node], right = tree[2 * node + 1];
            tree[node] = left < right ? left : right;
        }
    }

    ko_value_array<int64_t> tree;  // node k covers nodes 2k and 2k + 1; leaves from `leaves`
    uint32_t leaves = 0;
    uint32_t count = 0;
};

}  // namespace

void place_first_fit(const ko_array<file_group>& groups, int64_t capacity, ko_array<disc>& discs) {
    least_totals totals;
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

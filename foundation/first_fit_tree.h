// The discs of a first fit as a tree of their least totals: the first disc whose total leaves
// room for an item is found from the root in one descent instead of a look at every disc. The
// plain search grows it a disc at a time; the solvers open every disc they may use at once.
#pragma once

#include <cstdint>

#include "ko_array.h"

// Node k covers nodes 2k and 2k + 1; the leaves, one per position, start at `leaves`. Leaves
// past the last disc hold the greatest total and only ever match a limit that every total
// meets, which first_at_most tells apart by the position. Owns its storage; raises the
// ko_array errors when it cannot be had.
class first_fit_tree {
  public:
    // Replaces the discs by `n` empty ones.
    void open_empty(uint32_t n) {
        leaves = 1;
        while (leaves < n) leaves *= 2;
        tree.fill(INT64_MAX, 2 * leaves);
        count = n;
        for (uint32_t p = 0; p < n; ++p) tree[leaves + p] = 0;
        rebuild();
    }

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

    int64_t total_at(uint32_t position) const { return tree[leaves + position]; }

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
        for (uint32_t p = 0; p < count; ++p) tree[leaves + p] = totals[p];
        rebuild();
    }

    void rebuild() {
        for (uint32_t node = leaves - 1; node >= 1; --node) {
            int64_t left = tree[2 * node], right = tree[2 * node + 1];
            tree[node] = left < right ? left : right;
        }
    }

    ko_value_array<int64_t> tree;
    uint32_t leaves = 0;
    uint32_t count = 0;
};

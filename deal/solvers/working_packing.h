// What the solvers share: the packing as they work on it (each group's disc), the mark of "no
// disc", and the one order in which they take the groups, heaviest first.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ko_array.h"

// The packing as the solvers work on it: each group's disc, discs numbered from 0.
struct working_packing {
    ko_value_array<uint32_t> disc_of;
    uint32_t discs = 0;
};

// A disc number, position or set that is none.
constexpr uint32_t none = 0xFFFFFFFF;

// Heaviest first; equal sizes by index, so that the order never depends on the sort.
struct heavier_first {
    const int64_t* sizes;
    bool operator()(uint32_t a, uint32_t b) const {
        return sizes[a] != sizes[b] ? sizes[a] > sizes[b] : a < b;
    }
};

// Sorts the `n` indices into `sizes` at `order` heaviest first.
inline void sort_heaviest_first(const int64_t* sizes, uint32_t* order, uint32_t n) {
    if (n > 1)
        std::sort(order, order + n, heavier_first{sizes});
}

// The indices 0 .. n - 1 into `sizes`, heaviest first.
inline void heaviest_first_order(const int64_t* sizes, uint32_t n,
                                 ko_value_array<uint32_t>& order) {
    order.fill_counting(n);
    if (n > 1)
        sort_heaviest_first(sizes, &order[0], n);
}

// The first position from `lo` up to `hi` at which `before(position)` is false, for a test that
// holds over a first run of those positions only (a binary search); `hi` when it always holds.
template <class test>
uint32_t first_position_past(uint32_t lo, uint32_t hi, test before) {
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

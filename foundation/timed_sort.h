// Sorting within a time budget, for lists so long that one sort would overrun a time limit: a
// merge sort that reads the clock between its pieces of work. For an order in which no two
// elements are equal but alike (a strict total order, or plain values) it gives what std::sort
// gives.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ko_array.h"
#include "time_budget.h"

// Merges the sorted runs [a, middle) and [middle, end) into `out`, the first run's first of
// equals, as std::merge does; false when `time` ended first (read every 65,536 values).
template <class T, class order>
bool merge_within(const T* a, const T* middle, const T* end, T* out, order before,
                  const time_budget& time) {
    const T* b = middle;
    for (uint32_t written = 1; a != middle || b != end; ++written) {
        if (written % 65536 == 0 && time.ended())
            return false;
        if (b == end || (a != middle && !before(*b, *a)))
            *out++ = *a++;
        else
            *out++ = *b++;
    }
    return true;
}

// Sorts the `n` values at `items` by `before`; false, with the values in some order, when
// `time` ended first. Raises the ko_array errors when its scratch copy cannot be had.
template <class T, class order>
bool sort_within(T* items, uint32_t n, order before, const time_budget& time) {
    constexpr uint32_t run = 1u << 16;  // each run sorted whole, a few milliseconds
    if (n <= run || !time.limited()) {
        std::sort(items, items + n, before);
        return true;
    }
    for (uint32_t start = 0; start < n; start += run) {
        if (time.ended())
            return false;
        std::sort(items + start, items + std::min(n, start + run), before);
    }
    ko_value_array<T> scratch;
    scratch.assign(items, n);
    T* from = items;
    T* to = &scratch[0];
    for (uint64_t width = run; width < n; width *= 2) {
        for (uint64_t start = 0; start < n; start += 2 * width) {
            if (time.ended())
                return false;
            const uint64_t middle = std::min<uint64_t>(n, start + width);
            const uint64_t end = std::min<uint64_t>(n, start + 2 * width);
            if (!merge_within(from + start, from + middle, from + end, to + start, before, time))
                return false;
        }
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
    return true;
}

#include "lower_bounds.h"

#include <algorithm>

#include "ko_array.h"

namespace {

__extension__ typedef unsigned __int128 wide;

// ceil(a / b) for b > 0.
wide ceil_div(wide a, wide b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// The sizes in ascending order, in storage of their own.
class sorted_sizes {
  public:
    sorted_sizes(const int64_t* sizes, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) values.append(sizes[i]);
        if (count > 0)
            std::sort(&values[0], &values[0] + count);
    }
    const int64_t* data() const { return values.count() > 0 ? &values[0] : nullptr; }
    uint32_t count() const { return values.count(); }

  private:
    ko_value_array<int64_t> values;
};

// L2 over sizes in ascending order. The splits K worth trying are 0 and the sizes up to
// capacity / 2: between two of them the three sets stay the same. As K grows, the set of
// items above capacity - K only grows and the set from K to capacity / 2 only shrinks, so
// one pass moves both edges.
uint32_t l2_of_sorted(const int64_t* w, uint32_t n, int64_t capacity) {
    if (n == 0)
        return 0;
    if (capacity == 0)
        return 1;
    const wide cap = static_cast<wide>(capacity);
    uint32_t half = 0;  // first item with 2w > capacity
    while (half < n && w[half] <= capacity / 2) ++half;
    wide small_sum = 0;  // sum of the items from `low` to `half`
    for (uint32_t i = 0; i < half; ++i) small_sum += static_cast<uint64_t>(w[i]);
    uint32_t low = 0;     // first item >= K
    uint32_t high = n;    // first item > capacity - K
    wide middle_sum = 0;  // sum of the items from `half` to `high`
    for (uint32_t i = half; i < n; ++i) middle_sum += static_cast<uint64_t>(w[i]);
    uint32_t best = 1;
    for (uint32_t k = 0;; ++k) {
        const int64_t split = k == 0 ? 0 : w[k - 1];
        while (low < half && w[low] < split) small_sum -= static_cast<uint64_t>(w[low++]);
        while (high > half && w[high - 1] > capacity - split)
            middle_sum -= static_cast<uint64_t>(w[--high]);
        const uint32_t alone = n - half;  // items above capacity / 2, one disc each
        const wide room = static_cast<wide>(high - half) * cap - middle_sum;
        const wide extra = small_sum > room ? ceil_div(small_sum - room, cap) : 0;
        best = std::max(best, static_cast<uint32_t>(alone + extra));
        // Skip to the next distinct size up to capacity / 2.
        while (k < half && k > 0 && w[k] == w[k - 1]) ++k;
        if (k >= half)
            break;
    }
    return best;
}

}  // namespace

uint32_t bound_l1(const int64_t* sizes, uint32_t count, int64_t capacity) {
    if (count == 0)
        return 0;
    if (capacity == 0)
        return 1;
    wide sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += static_cast<uint64_t>(sizes[i]);
    const wide discs = ceil_div(sum, static_cast<wide>(capacity));
    return discs == 0 ? 1 : static_cast<uint32_t>(discs);
}

uint32_t bound_l2(const int64_t* sizes, uint32_t count, int64_t capacity) {
    sorted_sizes sorted(sizes, count);
    return l2_of_sorted(sorted.data(), sorted.count(), capacity);
}

uint32_t best_lower_bound(const int64_t* sizes, uint32_t count, int64_t capacity) {
    sorted_sizes sorted(sizes, count);
    const uint32_t l2 = l2_of_sorted(sorted.data(), sorted.count(), capacity);
    return std::max(l2, bound_l1(sizes, count, capacity));
}

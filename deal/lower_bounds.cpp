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

// A run of equal sizes in the ascending list.
struct size_run {
    int64_t size;
    uint32_t count;
};

// The distinct sizes of an ascending list with their counts, ascending.
void gather_runs(const int64_t* w, uint32_t n, ko_value_array<size_run>& runs) {
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i;
        while (j < n && w[j] == w[i]) ++j;
        runs.append({w[i], j - i});
        i = j;
    }
}

// floor(a * b / c) and whether the division is exact, for a, b, c >= 0 and c > 0, in 64 bits
// where the product fits.
struct quotient {
    wide value;
    bool exact;
};
quotient mul_div(uint64_t a, uint64_t b, uint64_t c) {
    if (b == 0 || a <= UINT64_MAX / b) {
        const uint64_t p = a * b;
        return {p / c, p % c == 0};
    }
    const wide p = static_cast<wide>(a) * b;
    return {p / c, p % c == 0};
}

// The dual feasible function u(k) of Fekete and Schepers, scaled by k so that it stays an
// integer: k x where (k + 1) x is a multiple of the capacity, else floor((k + 1) x / C) C.
// A full disc is worth k C.
struct fekete_schepers {
    uint64_t k, capacity;
    wide full() const { return static_cast<wide>(k) * capacity; }
    wide operator()(int64_t x) const {
        const quotient q = mul_div(k + 1, static_cast<uint64_t>(x), capacity);
        return q.exact ? static_cast<wide>(k) * static_cast<uint64_t>(x) : q.value * capacity;
    }
};

// The dual feasible function f(CCM,1) of Carlier, Clautiaux and Moukrim with parameter
// lambda <= C / 2: items below half count the lambdas they hold, twice; items above half
// count what the rest of the disc cannot hold; an exact half counts half a disc.
struct carlier_clautiaux_moukrim {
    uint64_t lambda, capacity;
    wide full() const { return 2 * static_cast<wide>(capacity / lambda); }
    wide operator()(int64_t x) const {
        const uint64_t u = static_cast<uint64_t>(x);
        if (u > capacity - u)
            return 2 * static_cast<wide>(capacity / lambda - (capacity - u) / lambda);
        if (u == capacity - u)
            return capacity / lambda;
        return 2 * static_cast<wide>(u / lambda);
    }
};

// The best bound of `f` composed with the dual feasible function of Martello and Toth, over
// every threshold e <= C / 2 worth trying (0 and the sizes up to half): items below e count
// nothing, items above C - e a full disc, the rest f. As e grows, both edges of the window
// of items that count f move inwards only, so each run is valued at most twice.
template <class F>
uint32_t composed_bound(const ko_value_array<size_run>& runs, int64_t capacity, const F& f) {
    const uint32_t d = runs.count();
    const wide full = f.full();
    if (full == 0)
        return 0;
    wide window = 0;
    for (uint32_t r = 0; r < d; ++r) window += f(runs[r].size) * runs[r].count;
    wide above = 0;  // items above C - e
    uint32_t lo = 0, hi = d;
    wide best = 0;
    for (uint32_t next = 0;;) {
        const int64_t e = next == 0 ? 0 : runs[next - 1].size;
        while (lo < hi && runs[lo].size < e) {
            window -= f(runs[lo].size) * runs[lo].count;
            ++lo;
        }
        while (hi > lo && runs[hi - 1].size > capacity - e) {
            --hi;
            window -= f(runs[hi].size) * runs[hi].count;
            above += runs[hi].count;
        }
        best = std::max(best, ceil_div(above * full + window, full));
        if (next >= d || runs[next].size > capacity / 2)
            break;
        ++next;
    }
    return static_cast<uint32_t>(best);
}

// How many item visits the dual feasible bounds may spend in all: enough for every function
// on lists of ten thousand sizes, a few dozen functions at a million.
constexpr uint64_t dual_budget = 40000000;
constexpr uint64_t most_fekete_schepers = 24;

// The best of the Fekete-Schepers functions u(k), k = 1, 2, ..., and the Carlier-Clautiaux-
// Moukrim functions for lambdas drawn evenly from the sizes up to half, each composed with the
// Martello-Toth function, within dual_budget.
uint32_t dual_feasible_bound(const ko_value_array<size_run>& runs, int64_t capacity) {
    const uint32_t d = runs.count();
    if (d == 0 || capacity == 0)
        return 0;
    const uint64_t cap = static_cast<uint64_t>(capacity);
    uint64_t functions = std::max<uint64_t>(2, dual_budget / (2 * uint64_t(d)));
    uint32_t best = 0;
    const uint64_t fs = std::min(most_fekete_schepers, (functions + 1) / 2);
    for (uint64_t k = 1; k <= fs; ++k)
        best = std::max(best, composed_bound(runs, capacity, fekete_schepers{k, cap}));
    functions -= fs;
    uint32_t small = 0;  // runs of sizes from 1 to C / 2
    uint32_t first = 0;
    while (first < d && runs[first].size == 0) ++first;
    while (first + small < d && runs[first + small].size <= capacity / 2) ++small;
    const uint64_t lambdas = std::min<uint64_t>(functions, small);
    for (uint64_t i = 0; i < lambdas; ++i) {
        const uint64_t lambda = static_cast<uint64_t>(runs[first + i * small / lambdas].size);
        best =
            std::max(best, composed_bound(runs, capacity, carlier_clautiaux_moukrim{lambda, cap}));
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
    ko_value_array<size_run> runs;
    gather_runs(sorted.data(), sorted.count(), runs);
    return std::max({l2, bound_l1(sizes, count, capacity), dual_feasible_bound(runs, capacity)});
}

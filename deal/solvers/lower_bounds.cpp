#include "solvers/lower_bounds.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "ko_array.h"
#include "ko_wide.h"
#include "timed_sort.h"

namespace {

// ceil(a / b) for b > 0.
ko_uwide ceil_div(ko_uwide a, ko_uwide b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// The sizes in ascending order, in storage of their own.
class sorted_sizes {
  public:
    sorted_sizes(const int64_t* sizes, uint32_t count) {
        values.assign(sizes, count);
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
uint32_t l2_of_sorted(const int64_t* size, uint32_t n, int64_t capacity) {
    if (n == 0)
        return 0;
    if (capacity == 0)
        return 1;
    const ko_uwide cap = static_cast<ko_uwide>(capacity);
    uint32_t half = 0;  // first item with 2w > capacity
    while (half < n && size[half] <= capacity / 2) ++half;
    ko_uwide small_sum = 0;  // sum of the items from `low` to `half`
    for (uint32_t i = 0; i < half; ++i) small_sum += static_cast<uint64_t>(size[i]);
    uint32_t low = 0;         // first item >= K
    uint32_t high = n;        // first item > capacity - K
    ko_uwide middle_sum = 0;  // sum of the items from `half` to `high`
    for (uint32_t i = half; i < n; ++i) middle_sum += static_cast<uint64_t>(size[i]);
    uint32_t best = 1;
    for (uint32_t k = 0;; ++k) {
        const int64_t split = k == 0 ? 0 : size[k - 1];
        while (low < half && size[low] < split) small_sum -= static_cast<uint64_t>(size[low++]);
        while (high > half && size[high - 1] > capacity - split)
            middle_sum -= static_cast<uint64_t>(size[--high]);
        const uint32_t alone = n - half;  // items above capacity / 2, one disc each
        const ko_uwide room = static_cast<ko_uwide>(high - half) * cap - middle_sum;
        const ko_uwide extra = small_sum > room ? ceil_div(small_sum - room, cap) : 0;
        best = std::max(best, static_cast<uint32_t>(alone + extra));
        // Skip to the next distinct size up to capacity / 2.
        while (k < half && k > 0 && size[k] == size[k - 1]) ++k;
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
void gather_runs(const int64_t* size, uint32_t n, ko_value_array<size_run>& runs) {
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i;
        while (j < n && size[j] == size[i]) ++j;
        runs.append({size[i], j - i});
        i = j;
    }
}

// floor(a * b / c) and whether the division is exact, for a, b, c >= 0 and c > 0, in 64 bits
// where the product fits.
struct quotient {
    ko_uwide value;
    bool exact;
};
quotient mul_div(uint64_t a, uint64_t b, uint64_t c) {
    if (b == 0 || a <= UINT64_MAX / b) {
        const uint64_t p = a * b;
        return {p / c, p % c == 0};
    }
    const ko_uwide p = static_cast<ko_uwide>(a) * b;
    return {p / c, p % c == 0};
}

// The dual feasible function u(k) of Fekete and Schepers, scaled by k so that it stays an
// integer: k x where (k + 1) x is a multiple of the capacity, else floor((k + 1) x / C) C.
// A full disc is worth k C.
struct fekete_schepers {
    uint64_t k, capacity;
    ko_uwide full() const { return static_cast<ko_uwide>(k) * capacity; }
    ko_uwide operator()(int64_t x) const {
        const quotient q = mul_div(k + 1, static_cast<uint64_t>(x), capacity);
        return q.exact ? static_cast<ko_uwide>(k) * static_cast<uint64_t>(x) : q.value * capacity;
    }
};

// The dual feasible function f(CCM,1) of Carlier, Clautiaux and Moukrim with parameter
// lambda <= C / 2: items below half count the lambdas they hold, twice; items above half
// count what the rest of the disc cannot hold; an exact half counts half a disc.
struct carlier_clautiaux_moukrim {
    uint64_t lambda, capacity;
    ko_uwide full() const { return 2 * static_cast<ko_uwide>(capacity / lambda); }
    ko_uwide operator()(int64_t x) const {
        const uint64_t u = static_cast<uint64_t>(x);
        if (u > capacity - u)
            return 2 * static_cast<ko_uwide>(capacity / lambda - (capacity - u) / lambda);
        if (u == capacity - u)
            return capacity / lambda;
        return 2 * static_cast<ko_uwide>(u / lambda);
    }
};

// The best bound of `f` composed with the dual feasible function of Martello and Toth, over
// every threshold e <= C / 2 worth trying (0 and the sizes up to half): items below e count
// nothing, items above C - e a full disc, the rest f. As e grows, both edges of the window
// of items that count f move inwards only, so each run is valued at most twice.
template <class F>
uint32_t composed_bound(const ko_value_array<size_run>& runs, int64_t capacity, const F& f) {
    const uint32_t distinct = runs.count();
    const ko_uwide full = f.full();
    if (full == 0)
        return 0;
    ko_uwide window = 0;
    for (uint32_t r = 0; r < distinct; ++r) window += f(runs[r].size) * runs[r].count;
    ko_uwide above = 0;  // items above C - e
    uint32_t lo = 0, hi = distinct;
    ko_uwide best = 0;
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
        if (next >= distinct || runs[next].size > capacity / 2)
            break;
        ++next;
    }
    return static_cast<uint32_t>(best);
}

// How many item visits the dual feasible bounds may spend in all: enough for every function
// on lists of ten thousand sizes, a few dozen functions at a million.
constexpr uint64_t dual_budget = 10000000;
constexpr uint64_t most_fekete_schepers = 24;

// The best of the Fekete-Schepers functions u(k), k = 1, 2, ..., and the Carlier-Clautiaux-
// Moukrim functions for lambdas drawn evenly from the sizes up to half, each composed with the
// Martello-Toth function, within dual_budget.
uint32_t dual_feasible_bound(const ko_value_array<size_run>& runs, int64_t capacity) {
    const uint32_t distinct = runs.count();
    if (distinct == 0 || capacity == 0)
        return 0;
    const uint64_t cap = static_cast<uint64_t>(capacity);
    uint64_t functions = std::max<uint64_t>(2, dual_budget / (2 * uint64_t(distinct)));
    uint32_t best = 0;
    const uint64_t fs = std::min(most_fekete_schepers, (functions + 1) / 2);
    for (uint64_t k = 1; k <= fs; ++k)
        best = std::max(best, composed_bound(runs, capacity, fekete_schepers{k, cap}));
    functions -= fs;
    uint32_t small = 0;  // runs of sizes from 1 to C / 2
    uint32_t first = 0;
    while (first < distinct && runs[first].size == 0) ++first;
    while (first + small < distinct && runs[first + small].size <= capacity / 2) ++small;
    const uint64_t lambdas = std::min<uint64_t>(functions, small);
    for (uint64_t i = 0; i < lambdas; ++i) {
        const uint64_t lambda = static_cast<uint64_t>(runs[first + i * small / lambdas].size);
        best =
            std::max(best, composed_bound(runs, capacity, carlier_clautiaux_moukrim{lambda, cap}));
    }
    return best;
}

// L2 and the dual feasible bounds of an ascending list.
uint32_t no_reduction_bound(const int64_t* size, uint32_t n, int64_t capacity) {
    ko_value_array<size_run> runs;
    gather_runs(size, n, runs);
    return std::max(l2_of_sorted(size, n, capacity), dual_feasible_bound(runs, capacity));
}

// The items still in play during the reduction, over positions 1 .. n of an ascending list:
// the nearest one at or below a position and at or above it, each found through pointers that
// skip the items taken out (with path halving), so that a whole reduction stays near linear.
class live_items {
  public:
    // Every position 1 .. n in play again; the storage of an earlier list is kept.
    void reset(uint32_t n) {
        down.clear();
        up.clear();
        for (uint32_t i = 0; i <= n + 1; ++i) {
            down.append(i);
            up.append(i);
        }
    }
    // The largest live position <= i; 0 when there is none.
    uint32_t at_or_below(uint32_t i) { return find(down, i); }
    // The smallest live position >= i; n + 1 when there is none.
    uint32_t at_or_above(uint32_t i) { return find(up, i); }
    bool live(uint32_t i) { return at_or_below(i) == i; }
    void take_out(uint32_t i) {
        down[i] = i - 1;
        up[i] = i + 1;
    }

  private:
    static uint32_t find(ko_value_array<uint32_t>& next, uint32_t i) {
        while (next[i] != i) {
            next[i] = next[next[i]];
            i = next[i];
        }
        return i;
    }
    ko_value_array<uint32_t> down, up;
};

// How many steps the first reduction may take before it leaves the rest as it is, and how
// many the rounds of L3 after it may take in all, copying and reducing again.
constexpr uint64_t reduction_budget = 20000000;
constexpr uint64_t rounds_budget = 400000;

// The reduction of Martello and Toth: for each item j, largest first, a set of items that can
// share a disc with it and that dominates every other such set goes onto a disc of its own,
// which an optimal packing can be made to hold. The cases tried, each against every item
// still in play: nothing else fits beside j (j alone); at most one item fits, or the largest
// that fits (star) fills the disc exactly, or no pair that fits weighs more than star (j and
// star); only pairs fit and the heaviest pair holds an item as heavy as star and dominates
// the others (j and that pair). Items of size 0 fit anywhere and are left out. `size` is
// ascending, positions 1 .. n (size[0] unused). Counts its steps on `steps`, stopping where they
// reach `budget`; `items` is its scratch storage.
class reduction {
  public:
    reduction(const int64_t* size, uint32_t n, int64_t capacity, uint64_t& steps, uint64_t budget,
              live_items& items, const time_budget& time)
        : size(size),
          n(n),
          capacity(capacity),
          steps(steps),
          budget(budget),
          items(items),
          time(time) {}

    // Fills `rest` with the items left, ascending, and returns the discs fixed.
    uint32_t run(ko_value_array<int64_t>& rest) {
        items.reset(n);
        for (uint32_t i = 1; i <= n && size[i] == 0; ++i) items.take_out(i);
        for (j = n; j >= 1 && steps < budget; --j) {
            if (!items.live(j))
                continue;
            // Stopped early, the reduction leaves the items not yet tried as they are: the bound
            // of what it fixed and what is left still holds.
            if (++steps % 4096 == 0 && time.ended())
                break;
            if (!reduce_item())
                break;
        }
        for (uint32_t i = 1; i <= n; ++i)
            if (items.live(i))
                rest.append(size[i]);
        return fixed;
    }

  private:
    // The heaviest pair of items that both weigh more than some size: its total and items.
    struct pair {
        int64_t sum = -1;
        uint32_t a = 0, b = 0;
    };

    // Items of size <= v, i.e. the last such position.
    uint32_t count_at_most(int64_t v) const {
        return static_cast<uint32_t>(std::upper_bound(size + 1, size + n + 1, v) - (size + 1));
    }
    // The next live item from i on, j left out.
    uint32_t above(uint32_t i) {
        i = items.at_or_above(i);
        return i == j ? items.at_or_above(j + 1) : i;
    }
    // The last live item up to i, j left out.
    uint32_t below(uint32_t i) {
        i = items.at_or_below(i);
        return i == j ? items.at_or_below(j - 1) : i;
    }
    void fix(std::initializer_list<uint32_t> set) {
        for (uint32_t i : set) items.take_out(i);
        ++fixed;
    }

    // The cases for item j; false when the steps ran out.
    bool reduce_item() {
        room = capacity - size[j];
        const uint32_t s1 = above(1);
        if (s1 > n || size[s1] > room) {
            items.take_out(j);
            ++fixed;
            return true;
        }
        const uint32_t s2 = above(s1 + 1);
        const uint32_t star = below(count_at_most(room));  // the largest that fits beside j
        const bool two_fit = s2 <= n && size[s1] <= room - size[s2];
        if (!two_fit || size[star] == room) {
            fix({j, star});
            return true;
        }
        const uint32_t s3 = above(s2 + 1);
        if (s3 <= n && size[s1] <= room - size[s2] - size[s3])
            return true;  // three or more fit: not tried
        return reduce_by_pairs(star);
    }

    // Only pairs fit beside j: j and star when no pair weighs more than star; j and the
    // heaviest pair when its heavier item weighs as much as star and it takes every pair whose
    // lighter item is no heavier than its own lighter one (a pair of two heavier items must
    // then fit where its heavier one does). False when the steps ran out.
    bool reduce_by_pairs(uint32_t star) {
        pair heaviest;
        if (!heaviest_pair(-1, heaviest))
            return false;
        if (heaviest.sum <= size[star]) {
            fix({j, star});  // every pair fits where star does
            return true;
        }
        const bool a_heavier = size[heaviest.a] >= size[heaviest.b];
        const uint32_t heavy = a_heavier ? heaviest.a : heaviest.b;
        const uint32_t light = a_heavier ? heaviest.b : heaviest.a;
        if (size[heavy] != size[star])
            return true;
        pair heavier;
        if (!heaviest_pair(size[light], heavier))
            return false;
        if (heavier.sum <= size[heavy])
            fix({j, heavy, light});
        return true;
    }

    // The heaviest pair beside j of items that both weigh more than `lighter`, by the smaller
    // a of each (2 * size[a] <= room) and its heaviest partner b. False when the steps ran out.
    bool heaviest_pair(int64_t lighter, pair& found) {
        uint32_t a = above(lighter < 0 ? 1 : count_at_most(lighter) + 1);
        for (; a <= n && size[a] <= room - size[a]; a = above(a + 1)) {
            if (++steps >= budget || (steps % 4096 == 0 && time.ended()))
                return false;
            uint32_t b = below(count_at_most(room - size[a]));
            if (b == a)
                b = below(a - 1);
            if (b != 0 && size[b] > lighter && size[a] + size[b] > found.sum)
                found = {size[a] + size[b], a, b};
        }
        return true;
    }

    const int64_t* size;
    const uint32_t n;
    const int64_t capacity;
    uint64_t& steps;
    const uint64_t budget;
    live_items& items;
    const time_budget& time;
    uint32_t fixed = 0;
    uint32_t j = 0;    // the item being reduced
    int64_t room = 0;  // what a disc holds beside it
};

uint32_t reduce(const int64_t* size, uint32_t n, int64_t capacity, ko_value_array<int64_t>& rest,
                uint64_t& steps, uint64_t budget, live_items& items, const time_budget& time) {
    reduction r(size, n, capacity, steps, budget, items, time);
    return r.run(rest);
}

// A size below 0 makes room beside the others: a large item can share a disc with it, so only
// the sum bound holds for such a list.
bool has_negative(const int64_t* sizes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (sizes[i] < 0)
            return true;
    return false;
}

}  // namespace

uint32_t bound_l1(const int64_t* sizes, uint32_t count, int64_t capacity) {
    if (count == 0)
        return 0;
    // Every item fits beside every other when the disc holds nothing but what is below 0.
    if (capacity <= 0)
        return 1;
    ko_wide sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += sizes[i];
    if (sum <= 0)
        return 1;
    return static_cast<uint32_t>(
        ceil_div(static_cast<ko_uwide>(sum), static_cast<ko_uwide>(capacity)));
}

uint32_t bound_l2(const int64_t* sizes, uint32_t count, int64_t capacity) {
    if (capacity <= 0 || has_negative(sizes, count))
        return bound_l1(sizes, count, capacity);
    sorted_sizes sorted(sizes, count);
    return l2_of_sorted(sorted.data(), sorted.count(), capacity);
}

uint32_t best_lower_bound(const int64_t* sizes, uint32_t count, int64_t capacity,
                          const time_budget& time) {
    if (count == 0 || capacity <= 0 || has_negative(sizes, count))
        return bound_l1(sizes, count, capacity);
    // The reduction counts positions 0 .. count + 1 in 32 bits.
    if (count > UINT32_MAX - 2)
        return std::max(bound_l1(sizes, count, capacity), bound_l2(sizes, count, capacity));
    ko_value_array<int64_t> sorted;  // positions 1 .. count, as the reduction reads them
    sorted.append(0);
    for (uint32_t i = 0; i < count; ++i) sorted.append(sizes[i]);
    int64_t* size = &sorted[0];
    const uint32_t l1 = bound_l1(sizes, count, capacity);
    if (!sort_within(size + 1, count, std::less<int64_t>(), time))
        return l1;
    uint32_t best = std::max(l1, no_reduction_bound(size + 1, count, capacity));
    ko_value_array<int64_t> rest;
    uint64_t steps = 0;
    live_items items;
    if (time.ended())
        return best;
    uint32_t fixed = reduce(size, count, capacity, rest, steps, reduction_budget, items, time);
    if (fixed > 0) {
        const uint32_t left = rest.count();
        best =
            std::max(best, fixed + (left == 0 ? 0 : no_reduction_bound(&rest[0], left, capacity)));
    }
    // Martello and Toth's L3: with the smallest item left out, what is left needs no more discs,
    // and the reduction may fix more of it; L2 of each rest, plus every disc fixed on the way.
    // Each round costs at least its rest: all of them on short lists, a few at a million.
    ko_value_array<int64_t> next, after;
    // A list so long that a few rounds would spend the budget is left as the first reduction
    // left it.
    uint64_t round_steps = rest.count() > rounds_budget / 8 ? rounds_budget : 0;
    while (rest.count() > 1 && round_steps < rounds_budget && !time.ended()) {
        next.clear();
        next.append(0);  // positions 1 .. as the reduction reads them
        for (uint32_t i = 1; i < rest.count(); ++i) next.append(rest[i]);
        round_steps += next.count();
        after.clear();
        const uint32_t more = reduce(&next[0], next.count() - 1, capacity, after, round_steps,
                                     rounds_budget, items, time);
        if (more == 0) {
            rest.assign(&next[1], next.count() - 1);
            continue;
        }
        fixed += more;
        rest = after;
        const uint32_t left = rest.count();
        best = std::max(best, fixed + (left == 0 ? 0 : l2_of_sorted(&rest[0], left, capacity)));
    }
    return best;
}

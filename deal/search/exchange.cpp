#include "search/exchange.h"

#include <algorithm>

#include "ko_wide.h"

namespace {

// Appends every choice of `size` further positions from start .. pool - 1 to `out`, in
// lexicographic order, each with `partial` plus the sizes at its positions, until `budget` is
// spent. Ranks count on from `rank`.
void generate_subsets(const int64_t* sizes, uint32_t pool, uint32_t size, uint32_t start,
                      int64_t partial, uint32_t subset_size, uint32_t& rank, uint32_t& budget,
                      ko_value_array<combination>& out) {
    if (size == 0) {
        combination c;
        c.total_size = partial;
        c.rank = rank++;
        c.size = subset_size;
        out.append(c);
        --budget;
        return;
    }
    for (uint32_t v = start; v < pool - size + 1 && budget != 0; ++v) {
        generate_subsets(sizes, pool, size - 1, v + 1, partial + sizes[v], subset_size, rank,
                         budget, out);
    }
}

// Storage the sort moves the combinations through, kept from one build to the next so that a
// build allocates nothing once the largest cache has been sorted.
ko_value_array<combination>& sort_scratch() {
    static ko_value_array<combination> scratch;
    return scratch;
}

// Sorts `list`, which is in the order of generation, heaviest first, keeping equal totals in
// that order: what a stable sort by compare_total_descending gives. A least-significant-digit
// radix sort over the distance below the heaviest total, on only as many digits as the spread
// of the totals needs.
void sort_heaviest_first(ko_value_array<combination>& list) {
    const uint32_t count = list.count();
    if (count < 2)
        return;
    // Below a few hundred the buckets would cost more than the sort.
    if (count < 256) {
        std::stable_sort(
            &list[0], &list[0] + count,
            [](const combination& a, const combination& b) { return a.total_size > b.total_size; });
        return;
    }
    int64_t heaviest = list[0].total_size, lightest = heaviest;
    for (uint32_t i = 1; i < count; ++i) {
        heaviest = std::max(heaviest, list[i].total_size);
        lightest = std::min(lightest, list[i].total_size);
    }
    const uint64_t spread = static_cast<uint64_t>(heaviest) - static_cast<uint64_t>(lightest);
    ko_value_array<combination>& scratch = sort_scratch();
    while (scratch.count() < count) scratch.append(combination());
    combination* from = &list[0];
    combination* to = &scratch[0];
    constexpr uint32_t digit_bits = 11;
    constexpr uint32_t buckets = 1u << digit_bits;
    uint32_t starts[buckets];
    for (uint32_t shift = 0; shift < 64 && (spread >> shift) != 0; shift += digit_bits) {
        auto digit = [&](const combination& c) {
            uint64_t below = static_cast<uint64_t>(heaviest) - static_cast<uint64_t>(c.total_size);
            return static_cast<uint32_t>(below >> shift) & (buckets - 1);
        };
        std::fill(starts, starts + buckets, 0u);
        for (uint32_t i = 0; i < count; ++i) ++starts[digit(from[i])];
        uint32_t sum = 0;
        for (uint32_t b = 0; b < buckets; ++b) {
            uint32_t n = starts[b];
            starts[b] = sum;
            sum += n;
        }
        for (uint32_t i = 0; i < count; ++i) to[starts[digit(from[i])]++] = from[i];
        std::swap(from, to);
    }
    if (from != &list[0])
        std::copy(from, from + count, &list[0]);
}

// n over k, or UINT64_MAX when it is larger than that.
uint64_t binomial(uint32_t n, uint32_t k) {
    if (k > n)
        return 0;
    if (k > n - k)
        k = n - k;
    uint64_t value = 1;
    for (uint32_t i = 1; i <= k; ++i) {
        uint64_t factor = n - k + i;
        if (value > UINT64_MAX / factor)
            return UINT64_MAX;
        value = value * factor / i;  // exact: value * factor is i times (n - k + i over i)
    }
    return value;
}

}  // namespace

void build_combination_cache(const disc& d, combination_cache& cache, uint32_t level,
                             const ko_array<file_group>& groups, uint32_t combination_limit) {
    const uint32_t pool = d.groups.count() < level ? d.groups.count() : level;
    ko_value_array<int64_t> sizes;
    for (uint32_t p = 0; p < pool; ++p) sizes.append(groups[d.groups[p]].total_size);
    ko_value_array<combination>& list = cache.combinations;
    list.clear();
    cache.size_starts.clear();
    uint32_t rank = 0;
    uint32_t budget = combination_limit;
    // Smallest subsets first, so that a cap drops the largest ones.
    for (uint32_t n = 0; n <= pool && budget != 0; ++n) {
        cache.size_starts.append(rank);
        const int64_t* first = sizes.count() != 0 ? &sizes[0] : nullptr;
        generate_subsets(first, pool, n, 0, 0, n, rank, budget, list);
    }
    sort_heaviest_first(list);
    cache.pool = pool;
    cache.level = level;
}

void refresh_combination_cache(const disc& d, combination_cache& cache, uint32_t level,
                               const ko_array<file_group>& groups, uint32_t combination_limit) {
    if (cache.level == level)
        return;
    const uint32_t pool = d.groups.count() < level ? d.groups.count() : level;
    // Level 0 marks a disc changed since the build; otherwise the same pool gives the same
    // subsets, totals and order.
    if (cache.level != 0 && cache.pool == pool) {
        cache.level = level;
        return;
    }
    build_combination_cache(d, cache, level, groups, combination_limit);
}

void combination_positions(const combination_cache& cache, uint32_t index,
                           ko_value_array<uint32_t>& positions) {
    positions.clear();
    const combination& c = cache.combinations[index];
    // The rank within its size is its lexicographic rank among the subsets of that size.
    uint64_t rank = c.rank - cache.size_starts[c.size];
    uint32_t v = 0;
    for (uint32_t left = c.size; left > 0; --left, ++v) {
        for (;; ++v) {
            uint64_t starting_here = binomial(cache.pool - 1 - v, left - 1);
            if (rank < starting_here)
                break;
            rank -= starting_here;
        }
        positions.append(v);
    }
}

namespace {

// The first index from `from` on (below `count`) where `holds` is true, for a test that is
// false up to some index and true from there; `count` when it never holds. Steps out in
// growing strides, so a short distance costs few tests.
template <class test>
uint32_t first_holding(uint32_t from, uint32_t count, test holds) {
    if (from >= count || holds(from))
        return from;
    uint32_t low = from;  // holds(low) is false
    uint32_t step = 1;
    uint32_t high;
    for (;;) {
        if (step >= count - low) {
            high = count;
            break;
        }
        high = low + step;
        if (holds(high))
            break;
        low = high;
        step *= 2;
    }
    while (high - low > 1) {
        uint32_t middle = low + (high - low) / 2;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return high;
}

}  // namespace

// Both lists are heaviest first, so one walk that advances either side finds the largest gain
// that keeps the target within the capacity and leaves the pair at least as unequal as before.
// The order of the rules decides which of several equal gains is taken; keep it. Runs of steps
// that only advance one side are crossed by search rather than one by one.
bool find_best_exchange(const disc& target, const disc& source,
                        const combination_cache& target_cache,
                        const combination_cache& source_cache, int64_t capacity,
                        exchange_candidate& found) {
    const uint32_t outgoing_count = target_cache.combinations.count();
    const uint32_t incoming_count = source_cache.combinations.count();
    if (outgoing_count == 0 || incoming_count == 0)
        return false;
    const combination* outgoing = &target_cache.combinations[0];
    const combination* incoming = &source_cache.combinations[0];
    const int64_t target_total = target.total_size;
    const int64_t source_total = source.total_size;
    const int64_t room = capacity - target_total;  // the gain may not exceed it
    const int64_t lightest_outgoing = outgoing[outgoing_count - 1].total_size;
    int64_t best = 0;
    bool any = false;
    uint32_t p = 0, q = 0;
    while (p < outgoing_count && q < incoming_count) {
        const int64_t a = outgoing[p].total_size;
        const int64_t b = incoming[q].total_size;
        const int64_t d = b - a;
        // From here q only advances while d < 0, so d never turns non-negative again.
        if (d < 0)
            break;
        if (d > room) {
            q = first_holding(q + 1, incoming_count,
                              [&](uint32_t k) { return incoming[k].total_size - a <= room; });
            continue;
        }
        // A gain must beat the best so far and leave the target at least as full as the
        // source was. Tested as "above best" rather than against best + 1, which a best equal
        // to the largest value would take out of range.
        const int64_t behind = source_total - target_total;
        auto enough = [&](int64_t gain) { return gain > best && gain >= behind; };
        // No later step can reach enough gain within the room: nothing more is taken.
        if (!enough(room) || !enough(b - lightest_outgoing))
            break;
        if (!enough(d)) {
            // Advancing p raises d; it cannot pass the room before it is enough.
            p = first_holding(p + 1, outgoing_count,
                              [&](uint32_t k) { return enough(b - outgoing[k].total_size); });
            continue;
        }
        bool take;
        if (target_total + d != source_total) {
            take = true;
        } else {
            // The pair would only trade totals: worth it only when the disc that ends with more
            // groups is the one that holds more already.
            uint32_t target_groups = target.groups.count();
            uint32_t source_groups = source.groups.count();
            take = incoming[q].size > outgoing[p].size ? source_groups < target_groups
                                                       : source_groups > target_groups;
        }
        if (take) {
            found.outgoing_index = p;
            found.incoming_index = q;
            found.gain = d;
            best = d;
            any = true;
        }
        ++p;
    }
    return any;
}

int64_t compute_auto_ignore_size(const ko_array<disc>& discs, int64_t capacity) {
    const uint32_t count = discs.count();
    // A single disc forms no pair; its value would need a division by zero.
    if (count == 1)
        return 0;
    // The free spaces are summed in 128 bits: many discs of a huge capacity can pass 2^63
    // together, while the mean of all but the largest never exceeds the largest.
    ko_wide sum = 0;
    int64_t largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t free_space = capacity - discs[i].total_size;
        sum += free_space;
        if (free_space > largest)
            largest = free_space;
    }
    // With no disc the divisor wraps to 4294967295 and the answer is 0.
    return static_cast<int64_t>((sum - largest) /
                                static_cast<ko_wide>(static_cast<uint32_t>(count - 1)));
}

void drop_empty_discs(ko_array<disc>& discs, ko_array<combination_cache>& caches,
                      ko_array<uint32_t>& settled_levels) {
    uint32_t i = 0;
    while (i < discs.count()) {
        if (discs[i].groups.count() == 0) {
            discs.remove_at(i);
            caches.remove_at(i);
            settled_levels.remove_at(i);
        } else {
            ++i;
        }
    }
}

void apply_exchange(exchange_run& run, uint32_t target, uint32_t source,
                    const exchange_candidate& candidate) {
    disc& t = run.discs[target];
    disc& s = run.discs[source];
    ko_value_array<uint32_t> outgoing, incoming;
    combination_positions(run.caches[target], candidate.outgoing_index, outgoing);
    combination_positions(run.caches[source], candidate.incoming_index, incoming);
    // Last position first, so that the positions still to come stay where they were; the
    // groups received therefore land in the reverse of their former order.
    for (uint32_t k = outgoing.count(); k-- > 0;) {
        uint32_t x = outgoing[k];
        s.groups.append(t.groups[x]);
        t.groups.remove_at(x);
    }
    // These positions lie below the source's former count, clear of what was just appended.
    for (uint32_t k = incoming.count(); k-- > 0;) {
        uint32_t x = incoming[k];
        t.groups.append(s.groups[x]);
        s.groups.remove_at(x);
    }
    t.total_size += candidate.gain;
    s.total_size -= candidate.gain;
    run.again = true;
    run.changed = true;
    run.settled_levels[target] = level_changed;
    run.settled_levels[source] = level_changed;
    run.caches[target].level = 0;
    run.caches[source].level = 0;
    if (run.progress_shown) {
        // Shown at once, so that a long search visibly moves on a terminal too.
        std::fputc('.', run.console);
        std::fflush(run.console);
    }
}

exchange_rules exchange_rules_of(const deal_settings& settings) {
    return exchange_rules{settings.capacity, settings.combination_limit, settings.ignore_size,
                          settings.ignore_size_fixed};
}

namespace {

void bring_up_to_date(exchange_run& run, uint32_t position, uint32_t level) {
    refresh_combination_cache(run.discs[position], run.caches[position], level, run.groups,
                              run.settings.combination_limit);
}

// One pass over every ordered pair of discs. Returns false on a time-out.
bool exchange_pass(exchange_run& run, uint32_t level, time_check& check) {
    const int64_t capacity = run.settings.capacity;
    const uint32_t count = run.discs.count();
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = 0; j < count; ++j) {
            if (check.timed_out())
                return false;
            if (i == j)
                continue;
            // Both settled above this level and unchanged since: nothing new to find.
            if (run.settled_levels[i] > level && run.settled_levels[j] > level)
                continue;
            const int64_t ignore_size = run.settings.ignore_size;
            if (capacity - run.discs[i].total_size <= ignore_size)
                continue;
            bring_up_to_date(run, i, level);
            bring_up_to_date(run, j, level);
            exchange_candidate candidate;
            if (find_best_exchange(run.discs[i], run.discs[j], run.caches[i], run.caches[j],
                                   capacity, candidate) &&
                candidate.gain > ignore_size) {
                apply_exchange(run, i, j, candidate);
            }
        }
    }
    return true;
}

void settle(ko_array<uint32_t>& settled_levels, uint32_t level) {
    for (uint32_t k = 0; k < settled_levels.count(); ++k) {
        uint32_t& settled = settled_levels[k];
        if (settled < level) {
            settled = level;
        } else if (settled == level_changed) {
            settled = 0;
        }
    }
}

bool every_disc_within(const ko_array<disc>& discs, uint32_t level) {
    for (uint32_t i = 0; i < discs.count(); ++i) {
        if (discs[i].groups.count() > level)
            return false;
    }
    return true;
}

}  // namespace

bool improve_by_exchange(exchange_run& run, time_check& check) {
    exchange_rules& settings = run.settings;
    uint32_t level = 1;
    for (;;) {
        run.changed = false;
        run.again = true;
        while (run.again) {
            run.again = false;
            drop_empty_discs(run.discs, run.caches, run.settled_levels);
            if (!settings.ignore_size_fixed) {
                settings.ignore_size = compute_auto_ignore_size(run.discs, settings.capacity);
            }
            if (!exchange_pass(run, level, check))
                return false;
            settle(run.settled_levels, level);
            // After an exchange the cycle goes on at level 1 until a pass finds nothing.
            if (run.changed)
                level = 1;
        }
        if (every_disc_within(run.discs, level)) {
            if (settings.ignore_size_fixed && settings.ignore_size == 0)
                return true;
            // Once more from here with nothing ignored; this lasts for every later trial.
            settings.ignore_size_fixed = 1;
            settings.ignore_size = 0;
        }
        ++level;
    }
}

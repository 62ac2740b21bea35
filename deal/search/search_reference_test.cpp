// The search's fast paths (first fit through a tree, flat caches that skip rebuilds, a walk that
// jumps over one-sided runs, the stable sort) against a plain reading of the same rules kept
// here: every disc looked at in turn, every combination a record with its positions, every
// step of the walk taken one at a time. Both must give the same packing on seeded random
// inputs under every mix of limit and ignore size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "random15.h"
#include "search/exchange.h"
#include "search/first_fit.h"
#include "testing/test_groups.h"

namespace {

namespace reference {

// The positions are ascending and index the disc's own group list, not the list of all groups;
// they shift when a group leaves, so a subset holds only until its disc changes.
struct subset {
    std::vector<uint32_t> positions;
    int64_t total_size = 0;
};

// Level 0 means out of date, as the search's levels begin at 1 and so never match it.
struct cache {
    std::vector<subset> subsets;  // heaviest first
    uint32_t level = 0;
};

struct packing {
    std::vector<std::vector<uint32_t>> groups;  // per disc
    std::vector<int64_t> totals;
};

// The plain sum cannot overflow: random_sizes keeps sizes within a capacity of about 100,000 at
// most. Each size fits an empty disc, so a newly opened disc takes its group.
packing first_fit(const std::vector<int64_t>& sizes, int64_t capacity) {
    packing p;
    for (uint32_t g = 0; g < sizes.size(); ++g) {
        size_t d = 0;
        while (d < p.totals.size() && p.totals[d] + sizes[g] > capacity) ++d;
        if (d == p.totals.size()) {
            p.groups.emplace_back();
            p.totals.push_back(0);
        }
        p.groups[d].push_back(g);
        p.totals[d] += sizes[g];
    }
    return p;
}

// Appends each subset made of the working one plus size more positions from start on, in
// lexicographic order, and returns what is left of the budget. The size must not exceed the pool,
// or the unsigned loop bound would wrap; with pool 4 and size 2 the first position runs from 0 to
// 2, leaving room for a second.
uint32_t enumerate(std::vector<subset>& list, subset& working, uint32_t pool, uint32_t size,
                   uint32_t start, uint32_t budget) {
    if (budget == 0)
        return 0;
    if (size == 0) {
        list.push_back(working);
        return budget - 1;
    }
    for (uint32_t v = start; v < pool - size + 1 && budget != 0; ++v) {
        working.positions.push_back(v);
        budget = enumerate(list, working, pool, size - 1, v + 1, budget);
        working.positions.pop_back();
    }
    return budget;
}

void build(const std::vector<uint32_t>& disc, const std::vector<int64_t>& sizes, cache& c,
           uint32_t level, uint32_t limit) {
    uint32_t pool = std::min<uint32_t>(static_cast<uint32_t>(disc.size()), level);
    c.subsets.clear();
    subset working;
    for (uint32_t n = 0; n <= pool; ++n) {
        // The budget is what the limit still allows, so the list cannot outgrow it and the
        // subtraction cannot wrap. A limit of 0 adds nothing and ends the loop at size 0.
        enumerate(c.subsets, working, pool, n, 0, limit - static_cast<uint32_t>(c.subsets.size()));
        if (c.subsets.size() == limit)
            break;
    }
    for (subset& s : c.subsets) {
        s.total_size = 0;
        for (uint32_t p : s.positions) s.total_size += sizes[disc[p]];
    }
    // The sort must be stable: subsets of equal weight keep the order of generation, smaller ones
    // first, and walk takes the first that reaches a gain, so another order among ties would move
    // other groups.
    std::stable_sort(c.subsets.begin(), c.subsets.end(),
                     [](const subset& a, const subset& b) { return a.total_size > b.total_size; });
    c.level = level;
}

// Both lists run heaviest first, so a step in the source's lowers the difference d and a step in
// the target's raises it. With target list 40, 0 and source list 60, 0, totals 80 and 60 and
// capacity 100, d = 20 is taken, 60 would overfill, and then 0 does not beat 20. The outputs are
// written only when an exchange is taken.
bool walk(const packing& k, uint32_t t, uint32_t s, const cache& ct, const cache& cs,
          int64_t capacity, uint32_t& out_p, uint32_t& out_q, int64_t& gain) {
    const int64_t tt = k.totals[t], ts = k.totals[s];
    int64_t best = 0;
    bool any = false;
    size_t p = 0, q = 0;
    while (p < ct.subsets.size() && q < cs.subsets.size()) {
        const int64_t d = cs.subsets[q].total_size - ct.subsets[p].total_size;
        // Once d is below 0, further source steps cannot raise it, so the walk runs to the end of
        // the source's list and keeps what it has.
        if (d < 0 || tt + d > capacity) {
            ++q;
        } else if (d <= best || ts > tt + d) {
            ++p;
        } else {
            bool take = true;
            // Here the two discs would merely trade totals. When more groups come in than go out,
            // the source must have had fewer groups than the target, otherwise more: totals 20 in
            // three groups and 40 in two, with one group of 20 coming in and none going out, pass
            // since 2 < 3.
            if (tt + d == ts) {
                size_t nt = k.groups[t].size(), ns = k.groups[s].size();
                take = cs.subsets[q].positions.size() > ct.subsets[p].positions.size() ? ns < nt
                                                                                       : ns > nt;
            }
            if (take) {
                out_p = static_cast<uint32_t>(p);
                out_q = static_cast<uint32_t>(q);
                gain = d;
                best = d;
                any = true;
            }
            ++p;
        }
    }
    return any;
}

// The level loop over one packing; fixed and ignore are the settings' ignore-size fields.
void improve(packing& k, const std::vector<int64_t>& sizes, int64_t capacity, uint32_t limit,
             int32_t& fixed, int64_t& ignore) {
    std::vector<cache> caches(k.totals.size());
    std::vector<uint32_t> settled(k.totals.size(), 0);
    uint32_t level = 1;
    for (;;) {
        // The flag again covers one pass, while changed stays set until a pass finds nothing, so
        // after any exchange the climb through the levels restarts from level 1.
        bool changed = false, again = true;
        while (again) {
            again = false;
            // Erasing slides the next disc into place i, so i moves on only past a kept disc.
            // Emptied discs go only here, between passes, which keeps indices steady within one.
            for (size_t i = 0; i < k.totals.size();) {
                if (k.groups[i].empty()) {
                    k.groups.erase(k.groups.begin() + i);
                    k.totals.erase(k.totals.begin() + i);
                    caches.erase(caches.begin() + i);
                    settled.erase(settled.begin() + i);
                } else {
                    ++i;
                }
            }
            const uint32_t count = static_cast<uint32_t>(k.totals.size());
            if (!fixed) {
                int64_t sum = 0, largest = 0;
                for (int64_t total : k.totals) {
                    sum += capacity - total;
                    largest = std::max(largest, capacity - total);
                }
                // Free space of 20, 40 and 40 gives (100 - 40) / 2 = 30; a single disc would
                // divide by 0.
                ignore = count == 1 ? 0 : (sum - largest) / int64_t(uint32_t(count - 1));
            }
            for (uint32_t i = 0; i < count; ++i) {
                for (uint32_t j = 0; j < count; ++j) {
                    if (i == j || (settled[i] > level && settled[j] > level) ||
                        capacity - k.totals[i] <= ignore)
                        continue;
                    for (uint32_t x : {i, j})
                        if (caches[x].level != level)
                            build(k.groups[x], sizes, caches[x], level, limit);
                    uint32_t p, q;
                    int64_t gain;
                    if (!walk(k, i, j, caches[i], caches[j], capacity, p, q, gain) ||
                        gain <= ignore)
                        continue;
                    std::vector<uint32_t>&t = k.groups[i], &s = k.groups[j];
                    const std::vector<uint32_t>& out = caches[i].subsets[p].positions;
                    const std::vector<uint32_t>& in = caches[j].subsets[q].positions;
                    // Going from the last position down keeps the earlier ones valid. The source
                    // only grows at its end here, so the incoming positions still point at the
                    // same groups afterwards.
                    for (size_t n = out.size(); n-- > 0;) {
                        s.push_back(t[out[n]]);
                        t.erase(t.begin() + out[n]);
                    }
                    for (size_t n = in.size(); n-- > 0;) {
                        t.push_back(s[in[n]]);
                        s.erase(s.begin() + in[n]);
                    }
                    k.totals[i] += gain;
                    k.totals[j] -= gain;
                    again = changed = true;
                    settled[i] = settled[j] = level_changed;
                    caches[i].level = caches[j].level = 0;
                }
            }
            // This needs the pass's own level and so comes before the return to level 1. After an
            // exchange at level 3 the unchanged discs stand at 3 or above and the changed ones go
            // back to 0, so the next pass at level 1 skips pairs of unchanged discs.
            for (uint32_t& v : settled) v = v < level ? level : (v == level_changed ? 0 : v);
            if (changed)
                level = 1;
        }
        // Once each disc has no more groups than the level, higher levels add no subsets. A run
        // with another ignore size then goes on with 0 fixed instead of ending.
        bool within = true;
        for (const auto& g : k.groups) within = within && g.size() <= level;
        if (within) {
            if (fixed && ignore == 0)
                return;
            fixed = 1;
            ignore = 0;
        }
        ++level;
    }
}

}  // namespace reference

class never_times_out : public time_check {
  public:
    bool timed_out() override { return false; }
};

struct option_mix {
    uint32_t limit;
    int32_t fixed;
    int64_t ignore;  // in hundredths of the capacity when fixed
};

// Sizes drawn from `draw` within a small capacity: many ties among few distinct values, or
// spread values, so that both the ties of the sorts and the walk's jumps are exercised.
std::vector<int64_t> random_sizes(random15& draw, int64_t capacity) {
    const uint32_t count = 1 + draw.next() % 40;
    const bool few_values = draw.next() % 2 == 0;
    std::vector<int64_t> sizes;
    for (uint32_t k = 0; k < count; ++k) {
        // At least a twelfth of the capacity, so that no disc holds so many groups that the
        // unlimited mix has to enumerate millions of subsets.
        int64_t v = few_values ? (1 + draw.next() % 4) * capacity / 8
                               : capacity / 12 + (int64_t(draw.next()) * 32768 + draw.next()) %
                                                     (capacity - capacity / 12 + 1);
        sizes.push_back(v);
    }
    return sizes;
}

std::string describe(const std::vector<std::vector<uint32_t>>& discs) {
    std::string out;
    for (const auto& d : discs) {
        out += "[";
        for (uint32_t g : d) out += std::to_string(g) + " ";
        out += "]";
    }
    return out;
}

TEST(search_reference, optimised_search_packs_as_the_plain_rules_do) {
    const option_mix mixes[] = {
        {65536, 1, 0}, {65536, 0, 0}, {65536, 1, 10}, {3, 1, 0},
        {5, 0, 0},     {0, 1, 0},     {1, 1, 0},      {0xFFFFFFFF, 1, 0},
    };
    // A fixed seed repeats the same inputs on each run, so the round and mix printed on failure
    // are enough to find the case again.
    random15 draw(20240611);
    for (int round = 0; round < 40; ++round) {
        const int64_t capacity = 1000 + draw.next() % 100000;
        const std::vector<int64_t> sizes = random_sizes(draw, capacity);
        for (const option_mix& mix : mixes) {
            const int64_t ignore = mix.fixed ? mix.ignore * capacity / 100 : 0;
            reference::packing expected = reference::first_fit(sizes, capacity);
            int32_t ref_fixed = mix.fixed;
            int64_t ref_ignore = ignore;
            reference::improve(expected, sizes, capacity, mix.limit, ref_fixed, ref_ignore);

            ko_array<file_group> groups = groups_of(sizes);
            exchange_rules settings;
            settings.capacity = capacity;
            settings.combination_limit = mix.limit;
            settings.ignore_size_fixed = mix.fixed;
            settings.ignore_size = ignore;
            ko_array<disc> discs;
            place_first_fit(groups, capacity, discs);
            ko_array<combination_cache> caches;
            ko_array<uint32_t> settled;
            caches.resize(discs.count());
            settled.resize(discs.count());
            for (uint32_t k = 0; k < settled.count(); ++k) settled[k] = 0;
            exchange_run run{discs, caches,  settled, groups, settings,
                             false, nullptr, false,   false};
            never_times_out check;
            ASSERT_TRUE(improve_by_exchange(run, check));
            // The reference drops its own empty discs, as each exchange brings another pass that
            // starts by removing them; here any left over must go before the two packings are
            // compared.
            drop_empty_discs(discs, caches, settled);

            std::vector<std::vector<uint32_t>> got;
            for (uint32_t d = 0; d < discs.count(); ++d) {
                got.emplace_back();
                for (uint32_t k = 0; k < discs[d].groups.count(); ++k)
                    got.back().push_back(discs[d].groups[k]);
                EXPECT_EQ(discs[d].total_size, expected.totals[d]);
            }
            ASSERT_EQ(describe(got), describe(expected.groups))
                << "round " << round << " limit " << mix.limit << " fixed " << mix.fixed;
            EXPECT_EQ(settings.ignore_size_fixed, ref_fixed);
            EXPECT_EQ(settings.ignore_size, ref_ignore);

            // The sort of the finished list keeps equal totals in the order they stood.
            sort_total_descending(discs);
            std::vector<size_t> order(expected.totals.size());
            for (size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return expected.totals[a] > expected.totals[b];
            });
            for (uint32_t d = 0; d < discs.count(); ++d) {
                ASSERT_EQ(discs[d].groups.count(), expected.groups[order[d]].size());
                // A group stands on one disc only, so the first group and the count identify a
                // disc whose full contents were compared above.
                EXPECT_EQ(discs[d].groups[0], expected.groups[order[d]][0]);
            }
        }
    }
}

}  // namespace

#include "solvers/cover_relaxation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using sizes = std::vector<int64_t>;

// Lists the fill sets of `s` and searches a cover by the relaxation; true when one was found.
bool cover(const sizes& s, int64_t capacity, uint32_t discs, working_packing& p,
           uint64_t steps = 1000000) {
    fill_sets sets;
    const fill_set_listing listing{
        s.data(), static_cast<uint32_t>(s.size()), capacity, discs, 10000000, time_budget(), 5, 64};
    if (!list_fill_sets(listing, sets))
        return false;
    const exact_cover_job job{&sets, capacity, discs, steps, 0, time_budget()};
    return relaxation_cover_packing(job, p);
}

// Every group on one of exactly `discs` discs, each of them full to the byte.
void expect_full_discs(const sizes& s, int64_t capacity, uint32_t discs, const working_packing& p) {
    ASSERT_EQ(p.disc_of.count(), s.size());
    ASSERT_EQ(p.discs, discs);
    std::vector<int64_t> load(discs, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_LT(p.disc_of[static_cast<uint32_t>(i)], discs);
        load[p.disc_of[static_cast<uint32_t>(i)]] += s[i];
    }
    for (int64_t l : load) EXPECT_EQ(l, capacity);
}

// Discs of 1,000 cut at random into two pieces (six in ten) or three, shuffled: the shape of
// lists on which chance sets that fill a disc far outnumber those of a packing.
sizes cut_discs(uint32_t discs, uint32_t seed) {
    std::mt19937_64 rng(seed);
    sizes s;
    for (uint32_t d = 0; d < discs; ++d) {
        std::vector<int64_t> cuts{0, 1000};
        const size_t pieces = std::uniform_int_distribution<int>(0, 9)(rng) < 6 ? 2 : 3;
        while (cuts.size() < pieces + 1) {
            const int64_t at = std::uniform_int_distribution<int64_t>(50, 950)(rng);
            if (std::find(cuts.begin(), cuts.end(), at) == cuts.end())
                cuts.push_back(at);
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) s.push_back(cuts[k] - cuts[k - 1]);
    }
    std::shuffle(s.begin(), s.end(), rng);
    return s;
}

TEST(cover_relaxation, packs_lists_that_fill_their_discs_exactly_or_finds_nothing) {
    struct cover_case {
        const char* what;
        sizes s;
        int64_t capacity;
        uint32_t discs;
        bool found;
    };
    const cover_case cases[] = {
        {"a whole disc, pairs and a triple", {10, 6, 4, 3, 3, 4, 5, 5}, 10, 4, true},
        {"sizes near the largest capacity", {INT64_MAX - 1, 1, INT64_MAX}, INT64_MAX, 2, true},
        {"cut discs", cut_discs(40, 1), 1000, 40, true},
        {"more cut discs", cut_discs(70, 2), 1000, 70, true},
        {"the total is whole discs, the sizes are not", {6, 6, 6, 2}, 10, 2, false},
        // No two of the 45s fill a disc of 100, alone or with a third.
        {"more groups that need a disc each than discs", {45, 45, 45, 20, 20, 25}, 100, 2, false},
        // The disc takes seven groups, more than a listed set holds (the fill's work).
        {"a group in no set", {1, 1, 1, 1, 1, 1, 4}, 10, 1, false},
        {"longer than the method takes", cut_discs(120, 3), 1000, 120, false},
    };
    for (const cover_case& c : cases) {
        SCOPED_TRACE(c.what);
        working_packing p;
        ASSERT_EQ(cover(c.s, c.capacity, c.discs, p), c.found);
        if (c.found)
            expect_full_discs(c.s, c.capacity, c.discs, p);
    }
}

TEST(cover_relaxation, is_repeatable_and_gives_up_within_its_steps) {
    const sizes s = cut_discs(60, 4);
    working_packing a, b, none;
    ASSERT_TRUE(cover(s, 1000, 60, a));
    ASSERT_TRUE(cover(s, 1000, 60, b));
    for (uint32_t i = 0; i < a.disc_of.count(); ++i) ASSERT_EQ(a.disc_of[i], b.disc_of[i]);
    EXPECT_FALSE(cover(s, 1000, 60, none, 10));
}

}  // namespace

#include "solvers/cover_relaxation.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/full_discs.h"
#include "testing/test_sizes.h"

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
        {"cut discs", two_or_three_pieces(1, 40, 1000), 1000, 40, true},
        {"more cut discs", two_or_three_pieces(2, 70, 1000), 1000, 70, true},
        {"the total is whole discs, the sizes are not", {6, 6, 6, 2}, 10, 2, false},
        // No two of the 45s fill a disc of 100, alone or with a third.
        {"more groups that need a disc each than discs", {45, 45, 45, 20, 20, 25}, 100, 2, false},
        // The disc takes seven groups, more than a listed set holds (the fill's work).
        {"a group in no set", {1, 1, 1, 1, 1, 1, 4}, 10, 1, false},
        {"longer than the method takes", two_or_three_pieces(3, 120, 1000), 1000, 120, false},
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
    const sizes s = two_or_three_pieces(4, 60, 1000);
    working_packing a, b, none;
    ASSERT_TRUE(cover(s, 1000, 60, a));
    ASSERT_TRUE(cover(s, 1000, 60, b));
    for (uint32_t i = 0; i < a.disc_of.count(); ++i) ASSERT_EQ(a.disc_of[i], b.disc_of[i]);
    EXPECT_FALSE(cover(s, 1000, 60, none, 10));
}

}  // namespace

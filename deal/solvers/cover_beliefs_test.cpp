#include "solvers/cover_beliefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using sizes = std::vector<int64_t>;

int32_t clock_held_still() {
    return 0;
}

fill_sets listed(const sizes& s, int64_t capacity, uint32_t discs) {
    fill_sets sets;
    const fill_set_listing listing{
        s.data(), static_cast<uint32_t>(s.size()), capacity, discs, 1000000, time_budget(), 5,
        1000};
    EXPECT_TRUE(list_fill_sets(listing, sets));
    return sets;
}

// The sizes of set r, lightest first.
sizes set_sizes(const fill_sets& sets, uint32_t r) {
    sizes out;
    for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m)
        out.push_back(sets.size[sets.set_items[m]]);
    return out;
}

TEST(cover_beliefs, sets_of_the_only_cover_are_likelier_than_one_that_crosses_them) {
    // 9 and 8 are each in one set, so the 1 and 2 they take cannot go with the 7, whose own
    // pair is the 3: the cover is the three pairs, and 1 + 2 + 7 fills a disc by chance.
    const fill_sets sets = listed({1, 9, 8, 2, 7, 3}, 10, 3);
    ASSERT_EQ(sets.set_start.count(), 5u);
    for (uint64_t seed : {0ull, 5ull}) {
        SCOPED_TRACE(seed);
        ko_value_array<double> belief;
        cover_beliefs({&sets, seed}, time_budget(), belief);
        ASSERT_EQ(belief.count(), 4u);
        uint32_t chance = 4;
        for (uint32_t r = 0; r < 4; ++r) {
            if (set_sizes(sets, r).size() == 3)
                chance = r;
        }
        ASSERT_EQ(set_sizes(sets, chance), (sizes{1, 2, 7}));
        for (uint32_t r = 0; r < 4; ++r) {
            if (r != chance) {
                EXPECT_GT(belief[r], belief[chance] + 1) << r;
            }
        }
    }
}

TEST(cover_beliefs, are_repeatable_finite_and_kept_where_the_time_is_up) {
    // Triplets that also fill discs in chance ways.
    sizes s;
    for (int64_t a = 0; a < 30; ++a) s.insert(s.end(), {300 + a, 330 + 2 * a, 370 - 3 * a});
    const fill_sets sets = listed(s, 1000, 30);
    const uint32_t count = sets.set_start.count() - 1;
    ASSERT_GT(count, 30u);
    ko_value_array<double> first, again, stopped;
    cover_beliefs({&sets, 3}, time_budget(), first);
    cover_beliefs({&sets, 3}, time_budget(), again);
    cover_beliefs({&sets, 0}, time_budget(clock_held_still, 0, -1), stopped);
    ASSERT_EQ(first.count(), count);
    ASSERT_EQ(stopped.count(), count);
    for (uint32_t r = 0; r < count; ++r) {
        EXPECT_TRUE(std::isfinite(first[r]));
        EXPECT_EQ(first[r], again[r]);
        EXPECT_EQ(stopped[r], 0.0);  // no sweep: the messages as they start
    }
}

}  // namespace

#include "solvers/exact_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "testing/full_discs.h"

namespace {

using sizes = std::vector<int64_t>;

constexpr cover_order all_orders[] = {cover_order::linked, cover_order::fewest_beside,
                                      cover_order::look_ahead, cover_order::belief};

// Lists the fill sets and searches a cover with `seed`; true when one was found.
bool cover(const sizes& s, int64_t capacity, uint32_t discs, uint64_t seed, working_packing& p,
           uint64_t steps = 1000000, uint32_t most_in_set = 5, uint32_t most_left = 16,
           cover_order order = cover_order::linked) {
    fill_sets sets;
    const fill_set_listing listing{
        s.data(),   static_cast<uint32_t>(s.size()), capacity, discs, 10000000, time_budget(),
        most_in_set};
    if (!list_fill_sets(listing, sets))
        return false;
    exact_cover_job job{&sets, capacity, discs, steps, seed, time_budget(), most_left, order};
    return exact_cover_packing(job, p);
}

// Triplets after Falkenauer's that fill discs of `capacity` exactly (but for `room` bytes), and
// `cut` more discs each cut into seven pieces (sets too large to be listed), shuffled.
sizes triplets_and_cut_discs(uint32_t triplets, uint32_t cut, int64_t capacity, uint32_t seed,
                             int64_t room = 0) {
    std::mt19937_64 rng(seed);
    sizes s;
    for (uint32_t t = 0; t < triplets; ++t) {
        int64_t a =
            std::uniform_int_distribution<int64_t>(capacity / 100 * 38, capacity / 100 * 49)(rng);
        int64_t b = std::uniform_int_distribution<int64_t>(capacity / 4, (capacity - a) / 2)(rng);
        s.insert(s.end(), {a - room, b, capacity - a - b});
    }
    for (uint32_t d = 0; d < cut; ++d) {
        std::vector<int64_t> cuts{0, capacity};
        while (cuts.size() < 8)
            cuts.push_back(std::uniform_int_distribution<int64_t>(1, capacity - 1)(rng));
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) s.push_back(cuts[k] - cuts[k - 1]);
    }
    std::shuffle(s.begin(), s.end(), rng);
    return s;
}

TEST(exact_cover, packs_lists_that_fill_their_discs_exactly_or_finds_nothing) {
    struct cover_case {
        const char* what;
        sizes s;
        int64_t capacity;
        uint32_t discs;
        bool found;
        bool found_without_fives;  // the sets of five left out, every listed group covered
    };
    const cover_case cases[] = {
        {"a whole disc, pairs and a triple", {10, 6, 4, 3, 3, 4, 5, 5}, 10, 4, true, true},
        // Every group also lies in a set of four, so that the first cover without the sets of
        // five must cover them all with those, and leaves nothing to cover again (unless it
        // may leave groups to the fill).
        {"sets of four and five", {1, 2, 3, 4, 1, 1, 2, 2, 4}, 10, 2, true, false},
        {"sizes near the largest capacity",
         {INT64_MAX - 1, 1, INT64_MAX},
         INT64_MAX,
         2,
         true,
         true},
        {"four light groups and two next to the largest capacity",
         {1, 2, 3, 4, INT64_MAX - 10, INT64_MAX},
         INT64_MAX,
         2,
         true,
         true},
        {"triplets", triplets_and_cut_discs(60, 0, 100000, 1), 100000, 60, true, true},
        {"triplets of byte-sized discs", triplets_and_cut_discs(100, 0, 4706054144, 2), 4706054144,
         100, true, true},
        {"discs of seven pieces left to the fill", triplets_and_cut_discs(30, 3, 1000000000000, 3),
         1000000000000, 33, true, true},
        {"the total is not whole discs", {6, 4, 3}, 10, 2, false, false},
        {"the total is whole discs, the sizes are not", {6, 6, 6, 2}, 10, 2, false, false},
        {"an empty group", {0, 10}, 10, 1, false, false},
        {"no group", {}, 10, 1, false, false},
        // No two of the 45s fill a disc of 100, alone or with a third: three discs at least.
        {"more groups that need a disc each than discs",
         {45, 45, 45, 20, 20, 25},
         100,
         2,
         false,
         false},
    };
    // Allowed to leave groups to the fill, the cover without the sets of five finds every packing
    // of this table that the one with them finds.
    for (const cover_case& c : cases) {
        for (uint32_t most_in_set : {5u, 4u}) {
            for (uint32_t most_left : {0u, 16u}) {
                for (const cover_order order : all_orders) {
                    for (uint64_t seed : {0ull, 11ull}) {
                        SCOPED_TRACE(testing::Message()
                                     << c.what << ", sets of up to " << most_in_set << ", up to "
                                     << most_left << " left"
                                     << ", order " << int(order));
                        const bool found =
                            most_in_set == 5 || most_left > 0 ? c.found : c.found_without_fives;
                        working_packing p;
                        ASSERT_EQ(cover(c.s, c.capacity, c.discs, seed, p, 1000000, most_in_set,
                                        most_left, order),
                                  found);
                        if (found)
                            expect_full_discs(c.s, c.capacity, c.discs, p);
                    }
                }
            }
        }
    }
}

// A disc cut into six pieces and four pairs; the 28 of the six, a 17, 18, 19 and 18 of the
// pairs fill a disc by chance. With the sets of five a cover of every listed group must take
// that set for the 28, which is in no other, and cannot finish; without them it covers the
// pairs, lists the six pieces left again (none of their sets of up to five fills a disc) and
// the fill packs them. With the sets of five, leaving the 28 to the fill packs the list too.
TEST(exact_cover, without_sets_of_five_covers_again_what_a_chance_set_would_take) {
    const sizes s = {5, 10, 15, 20, 22, 28, 17, 83, 18, 82, 19, 81, 18, 82};
    for (uint64_t seed : {0ull, 11ull}) {
        working_packing p;
        EXPECT_FALSE(cover(s, 100, 5, seed, p, 1000000, 5, 0));
        ASSERT_TRUE(cover(s, 100, 5, seed, p, 1000000, 4, 0));
        expect_full_discs(s, 100, 5, p);
        ASSERT_TRUE(cover(s, 100, 5, seed, p, 1000000, 5));
        expect_full_discs(s, 100, 5, p);
    }
}

// A pair 98 + 2 and a disc of six holding another 2: each 2 lies only in a pair with the one
// 98, so no cover holds every listed group, with or without the sets of five; leaving one 2 to
// the fill, which packs it with the rest of the six, gives the packing.
TEST(exact_cover, leaves_to_the_fill_a_group_that_no_cover_of_all_can_hold) {
    const sizes s = {83, 17, 2, 98, 18, 3, 9, 2, 57, 11};
    for (uint32_t most_in_set : {5u, 4u}) {
        for (uint64_t seed : {0ull, 11ull}) {
            SCOPED_TRACE(testing::Message() << "sets of up to " << most_in_set);
            working_packing p;
            EXPECT_FALSE(cover(s, 100, 3, seed, p, 1000000, most_in_set, 0));
            ASSERT_TRUE(cover(s, 100, 3, seed, p, 1000000, most_in_set, 1));
            expect_full_discs(s, 100, 3, p);
        }
    }
    // A limit above the number of groups finds it as well.
    working_packing p;
    ASSERT_TRUE(cover(s, 100, 3, 0, p, 1000000, 5, 64));
    expect_full_discs(s, 100, 3, p);
}

// Leaving the sets of five out of a listing gives the listing made without them.
TEST(exact_cover, dropping_the_sets_of_five_gives_the_listing_without_them) {
    const sizes lists[] = {{1, 2, 3, 4, 1, 1, 2, 2, 4},
                           {5, 10, 15, 20, 22, 28, 17, 83, 18, 82, 19, 81, 18, 82}};
    const int64_t capacities[] = {10, 100};
    const uint32_t discs[] = {2, 5};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const sizes& s = lists[k];
        fill_sets all, without;
        const uint32_t n = static_cast<uint32_t>(s.size());
        ASSERT_TRUE(list_fill_sets(
            {s.data(), n, capacities[k], discs[k], 10000000, time_budget(), 5}, all));
        ASSERT_TRUE(list_fill_sets(
            {s.data(), n, capacities[k], discs[k], 10000000, time_budget(), 4}, without));
        ASSERT_GT(all.set_start.count(), without.set_start.count());
        drop_sets_of_five(all);
        EXPECT_EQ(all.most_in_set, 4u);
        ASSERT_EQ(all.set_start.count(), without.set_start.count());
        ASSERT_EQ(all.set_items.count(), without.set_items.count());
        for (uint32_t r = 0; r < all.set_start.count(); ++r)
            EXPECT_EQ(all.set_start[r], without.set_start[r]);
        for (uint32_t m = 0; m < all.set_items.count(); ++m) {
            EXPECT_EQ(all.set_items[m], without.set_items[m]);
            EXPECT_EQ(all.set_of[m], without.set_of[m]);
        }
    }
}

// Discs of 1,000 cut into two or three pieces of at least 50: sets of four pieces that fill a
// disc are too many to list, while those of up to three are few. The listing keeps those, and
// the cover packs the list with them.
TEST(exact_cover, keeps_the_sets_of_up_to_three_when_those_of_four_are_too_many) {
    std::mt19937_64 rng(1);
    sizes s;
    const uint32_t discs = 60;
    for (uint32_t d = 0; d < discs; ++d) {
        const bool three = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        const int64_t a = std::uniform_int_distribution<int64_t>(50, three ? 900 : 950)(rng);
        const int64_t b = three ? std::uniform_int_distribution<int64_t>(50, 950 - a)(rng) : 0;
        s.push_back(a);
        if (three)
            s.push_back(b);
        s.push_back(1000 - a - b);
    }
    std::shuffle(s.begin(), s.end(), rng);
    fill_sets sets;
    ASSERT_TRUE(list_fill_sets(
        {s.data(), static_cast<uint32_t>(s.size()), 1000, discs, 10000000, time_budget(), 5},
        sets));
    EXPECT_EQ(sets.most_in_set, 3u);
    for (uint32_t r = 0; r + 1 < sets.set_start.count(); ++r)
        EXPECT_LE(sets.set_start[r + 1] - sets.set_start[r], 3u);
    working_packing p;
    ASSERT_TRUE(cover(s, 1000, discs, 0, p));
    expect_full_discs(s, 1000, discs, p);
}

// A disc full but for a few bytes is full where the list leaves less room in all than its
// lightest group: the sets that fill a disc to within that room are listed, and those that
// leave more are not.
TEST(exact_cover, fills_discs_to_within_the_room_the_list_leaves) {
    fill_sets sets;
    const sizes small = {7, 2, 6, 4};  // 19 on two discs of 10: room for 1
    ASSERT_TRUE(list_fill_sets({small.data(), 4, 10, 2, 1000, time_budget(), 5}, sets));
    EXPECT_EQ(sets.room, 1);
    ASSERT_EQ(sets.set_start.count(), 3u);  // {2, 7} and {4, 6}; not {2, 6}, which leaves 2
    for (uint32_t m = 0; m < sets.set_items.count(); m += 2)
        EXPECT_GE(sets.size[sets.set_items[m]] + sets.size[sets.set_items[m + 1]], 9);
    // Room for the lightest group, or a total over the discs: not a list for the method.
    for (const sizes& s : {sizes{7, 2, 6, 3}, sizes{7, 4, 6, 4}}) {
        EXPECT_FALSE(list_fill_sets({s.data(), 4, 10, 2, 1000, time_budget(), 5}, sets));
    }
    const int64_t dvd = 4706054144;
    const sizes s = triplets_and_cut_discs(60, 2, dvd, 4, 3);
    for (const cover_order order : all_orders) {
        working_packing p;
        ASSERT_TRUE(cover(s, dvd, 62, 0, p, 1000000, 5, 16, order));
        expect_full_discs(s, dvd, 62, p, 180);
    }
}

TEST(exact_cover, is_repeatable_and_gives_up_within_its_steps) {
    const sizes s = triplets_and_cut_discs(80, 0, 100000, 5);
    working_packing a, b;
    ASSERT_TRUE(cover(s, 100000, 80, 3, a));
    ASSERT_TRUE(cover(s, 100000, 80, 3, b));
    for (uint32_t i = 0; i < a.disc_of.count(); ++i) ASSERT_EQ(a.disc_of[i], b.disc_of[i]);
    working_packing none;
    EXPECT_FALSE(cover(s, 100000, 80, 3, none, 10));
}

}  // namespace

/*
 * Checks exact_fill_packing on short lists worked out by hand and on a longer one built to fill
 * its discs exactly. expect_packing adds up the loads of a returned packing instead of comparing
 * disc numbers, because several packings can be right and a seed changes which is met first. The
 * last test also cuts the search short to look at the fallback in `nearest`.
 */
#include "solvers/exact_fill.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using sizes = std::vector<int64_t>;

exact_fill_job job_for(const sizes& s, int64_t capacity, uint32_t discs, uint64_t seed = 0,
                       uint64_t steps = 1000000) {
    return exact_fill_job{
        s.data(), static_cast<uint32_t>(s.size()), capacity, discs, steps, seed, time_budget()};
}

// Every group on one of `discs` discs, none over the capacity.
void expect_packing(const sizes& s, int64_t capacity, uint32_t discs, const working_packing& p) {
    ASSERT_EQ(p.disc_of.count(), s.size());
    EXPECT_LE(p.discs, discs);
    std::vector<int64_t> load(discs, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_LT(p.disc_of[static_cast<uint32_t>(i)], p.discs);
        load[p.disc_of[static_cast<uint32_t>(i)]] += s[i];
    }
    for (int64_t l : load) EXPECT_LE(l, capacity);
}

// Triplets that fill discs of 100,000 exactly, shuffled: first fit decreasing and minimum bin
// slack usually miss a disc on such lists.
sizes exact_triplets(uint32_t count, uint32_t seed) {
    std::mt19937_64 rng(seed);
    sizes s;
    for (uint32_t t = 0; t < count; ++t) {
        int64_t a = std::uniform_int_distribution<int64_t>(38000, 49000)(rng);
        // With a at most 49000 the upper end is at least 25500, so the range is never empty and
        // the third size is no lighter than b.
        int64_t b = std::uniform_int_distribution<int64_t>(25000, (100000 - a) / 2)(rng);
        s.insert(s.end(), {a, b, 100000 - a - b});
    }
    std::shuffle(s.begin(), s.end(), rng);
    return s;
}

TEST(exact_fill, packs_onto_the_discs_asked_or_says_it_cannot) {
    struct fill_case {
        const char* what;
        sizes s;
        int64_t capacity;
        uint32_t discs;
        bool found;
    };
    // In the third case 5 + 4 leaves 1, which nothing fills, so the discs become 5 + 3 + 2 and 4 +
    // 3 + 3. Zero sizes must be placed too: closing both discs on 10 alone sends the search back.
    const fill_case cases[] = {
        {"exact pairs", {6, 4, 4, 6, 5, 5}, 10, 3, true},
        {"a disc to spare by its room", {7, 7, 3, 2}, 10, 2, true},
        {"the fullest pair leaves room no group fills", {5, 4, 3, 3, 3, 2}, 10, 2, true},
        {"total too large", {6, 6, 6, 6}, 10, 2, false},
        {"total fits, the sizes do not", {6, 6, 6}, 10, 2, false},
        {"zero sizes", {0, 10, 0, 10}, 10, 2, true},
        {"one group", {10}, 10, 1, true},
        {"capacity near the largest", {INT64_MAX, INT64_MAX - 1, 1}, INT64_MAX, 2, true},
    };
    for (const fill_case& c : cases) {
        for (uint64_t seed : {0ull, 7ull}) {
            SCOPED_TRACE(c.what);
            working_packing p, nearest;
            EXPECT_EQ(exact_fill_packing(job_for(c.s, c.capacity, c.discs, seed), p, nearest),
                      c.found);
            if (c.found)
                expect_packing(c.s, c.capacity, c.discs, p);
        }
    }
}

// A packing costs a step for each of the 120 groups, whether it opens a disc or joins one, so 40
// steps cannot finish it.
TEST(exact_fill, finds_the_triplets_and_gives_up_within_its_steps) {
    const sizes s = exact_triplets(40, 3);
    working_packing p, nearest;
    ASSERT_TRUE(exact_fill_packing(job_for(s, 100000, 40), p, nearest));
    expect_packing(s, 100000, 40, p);
    EXPECT_EQ(p.discs, 40u);
    // Given up after a few discs: those discs and first fit after them, every group placed.
    EXPECT_FALSE(exact_fill_packing(job_for(s, 100000, 40, 0, 40), p, nearest));
    ASSERT_GT(nearest.discs, 0u);
    // First fit may need discs beyond the 40 asked, so the limit is the packing's own count.
    expect_packing(s, 100000, nearest.discs, nearest);
}

}  // namespace

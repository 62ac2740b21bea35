#include "solvers/overfill_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "solvers/greedy_packings.h"
#include "testing/brute_force.h"
#include "testing/test_sizes.h"

namespace {

using sizes = std::vector<int64_t>;

overfill_job job_for(const sizes& s, int64_t capacity, uint32_t discs, uint64_t seed = 1,
                     uint64_t steps = 10000000) {
    return overfill_job{s.data(),     static_cast<uint32_t>(s.size()), capacity, discs, steps, seed,
                        time_budget()};
}

// Every group on one of at most `discs` discs, numbered without a gap, none over the capacity.
void expect_packing(const sizes& s, int64_t capacity, uint32_t discs, const working_packing& p) {
    ASSERT_EQ(p.disc_of.count(), s.size());
    EXPECT_LE(p.discs, discs);
    std::vector<int64_t> load(p.discs, 0);
    std::vector<bool> used(p.discs, false);
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t d = p.disc_of[static_cast<uint32_t>(i)];
        ASSERT_LT(d, p.discs);
        load[d] += s[i];
        used[d] = true;
    }
    for (uint32_t d = 0; d < p.discs; ++d) {
        EXPECT_LE(load[d], capacity) << "disc " << d;
        EXPECT_TRUE(used[d]) << "disc " << d;
    }
}

TEST(overfill_search, PacksOntoTheDiscsAskedOrSaysItCannot) {
    struct overfill_case {
        const char* what;
        sizes s;
        int64_t capacity;
        uint32_t discs;
        bool found;
    };
    const overfill_case cases[] = {
        {"exact pairs", {6, 4, 4, 6, 5, 5}, 10, 3, true},
        {"best fit overfills, an exchange mends it", {5, 4, 3, 3, 3, 2}, 10, 2, true},
        {"fewer discs used than asked", {1, 1, 1}, 10, 3, true},
        {"total too large", {6, 6, 6, 6}, 10, 2, false},
        {"total fits, the sizes do not", {6, 6, 6}, 10, 2, false},
        {"no disc for a group", {1}, 10, 0, false},
        {"no group", {}, 10, 0, true},
        {"zero sizes", {0, 10, 0, 10}, 10, 2, true},
        {"capacity of the 64-bit range", {INT64_MAX - 2, 1, 1}, INT64_MAX, 1, true},
    };
    for (const overfill_case& c : cases) {
        for (uint64_t seed : {1ull, 7ull}) {
            SCOPED_TRACE(c.what);
            working_packing p;
            EXPECT_EQ(overfill_packing(job_for(c.s, c.capacity, c.discs, seed), p), c.found);
            if (c.found)
                expect_packing(c.s, c.capacity, c.discs, p);
        }
    }
}

// Fifty groups of a fifth to half a disc whose optimum, 19 discs, the relaxation proves and
// first fit decreasing misses.
TEST(overfill_search, ReachesTheOptimumOfGroupsOfAFifthToHalfADisc) {
    const sizes s = tight_fifty_sizes();
    working_packing greedy;
    first_fit_decreasing(s.data(), static_cast<uint32_t>(s.size()), 100000, greedy);
    ASSERT_GT(greedy.discs, 19u);
    working_packing p, again;
    ASSERT_TRUE(overfill_packing(job_for(s, 100000, 19), p));
    expect_packing(s, 100000, 19, p);
    EXPECT_EQ(p.discs, 19u);
    ASSERT_TRUE(overfill_packing(job_for(s, 100000, 19), again));
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) EXPECT_EQ(again.disc_of[i], p.disc_of[i]);
    EXPECT_FALSE(overfill_packing(job_for(s, 100000, 19, 1, 1000), p));
}

// On packings of more than 256 discs a move weighs partner discs drawn at random: 800 groups
// of a fifth to half a disc (first fit decreasing needs 302 discs) onto 285, which takes moves
// (not within 1,000 steps), the same packing from the same seed.
TEST(overfill_search, DrawsThePartnerDiscsOfLongPackings) {
    std::mt19937_64 random(20261220);
    sizes s;
    for (int i = 0; i < 800; ++i) s.push_back(20000 + int64_t(random() % 30001));
    working_packing p, again;
    EXPECT_FALSE(overfill_packing(job_for(s, 100000, 285, 3, 1000), p));
    ASSERT_TRUE(overfill_packing(job_for(s, 100000, 285, 3, 1000000000), p));
    expect_packing(s, 100000, 285, p);
    ASSERT_TRUE(overfill_packing(job_for(s, 100000, 285, 3, 1000000000), again));
    ASSERT_EQ(again.discs, p.discs);
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) EXPECT_EQ(again.disc_of[i], p.disc_of[i]);
}

// Short seeded lists, mostly of a fifth to half a disc: on the brute-force optimum's discs it
// finds a packing of each, and none on fewer.
TEST(overfill_search, FindsTheOptimumOfShortLists) {
    std::mt19937_64 random(20261220);
    for (int list = 0; list < 600; ++list) {
        const int64_t capacity = list % 3 == 0 ? 100 : list % 3 == 1 ? 1000 : 4700000000;
        const int n = 1 + int(random() % 12);
        sizes s;
        for (int i = 0; i < n; ++i) {
            const bool fifths = random() % 4 != 0;
            const int64_t least = fifths ? capacity / 5 : capacity / 20;
            const int64_t most = fifths ? capacity / 2 : capacity;
            s.push_back(least + int64_t(random() % uint64_t(most - least + 1)));
        }
        const uint32_t optimum = brute_force(s, capacity).optimum();
        SCOPED_TRACE(testing::Message()
                     << "list " << list << " of " << n << ", optimum " << optimum);
        working_packing p;
        ASSERT_TRUE(overfill_packing(job_for(s, capacity, optimum, uint64_t(list) + 1), p));
        expect_packing(s, capacity, optimum, p);
        EXPECT_EQ(p.discs, optimum);
        EXPECT_FALSE(overfill_packing(job_for(s, capacity, optimum - 1, 1, 20000), p));
    }
}

}  // namespace

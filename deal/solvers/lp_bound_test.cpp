#include "solvers/lp_bound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "solvers/lower_bounds.h"
#include "testing/brute_force.h"
#include "testing/test_sizes.h"

namespace {

using sizes = std::vector<int64_t>;

const int64_t dvd = 4706054144;
const int64_t max = INT64_MAX;
const int64_t one = int64_t(1) << 40;  // a dual of 1

const sizes tight_fifty = tight_fifty_sizes();

uint32_t relaxation(const sizes& s, int64_t capacity, uint32_t known, uint32_t packed,
                    uint64_t work = 2000000000, uint32_t most_sizes = 512) {
    const lp_bound_job job{s.data(), uint32_t(s.size()), capacity,     known, packed,
                           work,     most_sizes,         time_budget()};
    return lp_lower_bound(job);
}

struct farley_case {
    const char* what;
    sizes row_size;
    std::vector<uint32_t> demand;
    sizes y;
    int64_t capacity;
    uint32_t bound;
};

void PrintTo(const farley_case& k, std::ostream* out) {
    *out << k.what;
}

class farley_known : public ::testing::TestWithParam<farley_case> {};

TEST_P(farley_known, GivesTheValue) {
    const farley_case& k = GetParam();
    EXPECT_EQ(farley_bound(k.row_size.data(), k.demand.data(), k.y.data(),
                           uint32_t(k.row_size.size()), k.capacity, 1000000),
              k.bound);
}

INSTANTIATE_TEST_SUITE_P(
    lp_bound, farley_known,
    ::testing::Values(
        // A dual of 1 for every group: the bound counts groups over the most a disc holds.
        farley_case{"three of 34 per disc at most two", {34}, {7}, {one}, 100, 4},
        farley_case{"two sizes, three a disc", {26, 30}, {4, 5}, {one, one}, 100, 3},
        // Duals by size: the sum bound, to the byte.
        farley_case{"the sum bound", {25, 50}, {3, 3}, {one / 4, one / 2}, 100, 3},
        farley_case{"a dual of 0 is left out", {30, 60}, {3, 2}, {0, one}, 100, 2},
        farley_case{"no dual at all", {30}, {3}, {0}, 100, 0},
        // Sizes next to the largest capacity: the products of room and dual need 128 bits.
        farley_case{
            "near INT64_MAX", {max / 3 + 1, max / 2 + 1}, {4, 1}, {one / 2, one / 2}, max, 3},
        farley_case{"DVD pieces", {dvd / 5 + 1}, {9}, {one}, dvd, 3}));

TEST(lp_bound, TheProofGivesUpPastItsSteps) {
    const sizes row_size = {20, 21, 22, 23, 24, 25};
    const std::vector<uint32_t> demand = {3, 3, 3, 3, 3, 3};
    const sizes y = {one / 3, one / 3, one / 3, one / 3, one / 3, one / 3};
    EXPECT_EQ(farley_bound(row_size.data(), demand.data(), y.data(), 6, 100, 2), 0u);
    EXPECT_EQ(farley_bound(row_size.data(), demand.data(), y.data(), 6, 100, 1000000), 5u);
}

// The relaxation where the combinatorial bounds stop short; the known bound and the discs of a
// packing end it early, and a list it cannot use gives the known bound back.
TEST(lp_bound, RaisesTheBoundWhereTheRelaxationIsHigher) {
    const int64_t c = 100000;
    ASSERT_EQ(best_lower_bound(tight_fifty.data(), uint32_t(tight_fifty.size()), c), 18u);
    EXPECT_EQ(relaxation(tight_fifty, c, 18, 19), 19u);
    EXPECT_EQ(relaxation(tight_fifty, c, 18, 1000), 19u);  // never above the relaxation
    EXPECT_EQ(relaxation(tight_fifty, c, 18, 18), 18u);    // a packing on the bound: nothing to do
    EXPECT_EQ(relaxation(tight_fifty, c, 18, 19, 1000), 18u);  // out of work at once
    // Every size at most a sixteenth of the disc: left out, the known bound stays.
    EXPECT_EQ(relaxation(sizes(40, c / 16), c, 3, 30), 3u);
    EXPECT_EQ(relaxation(sizes(), c, 0, 30), 0u);
    // Groups of 34%: two to a disc, which the relaxation sees as well.
    EXPECT_EQ(relaxation(sizes(9, 34), 100, 4, 6), 5u);
    // Nine sizes of 34 to 42% rounded down into two classes (34 and 38): still two to a disc.
    const sizes over_a_third = {34, 35, 36, 37, 38, 39, 40, 41, 42};
    EXPECT_EQ(relaxation(over_a_third, 100, 4, 6, 2000000000, 2), 5u);
    // The fixture in four classes: rounded down that far, 18 discs are all it can show.
    EXPECT_EQ(relaxation(tight_fifty, c, 18, 19, 2000000000, 4), 18u);
}

// Over seeded short lists, mostly of groups from a fifth to half a disc (where the relaxation is
// stronger than the combinatorial bounds), else from a twentieth of a disc to a whole one: never
// above the optimum, also with the sizes rounded into one to three classes, never below the
// known bound, and above the known bound on some of them.
TEST(lp_bound, NeverAboveTheOptimum) {
    std::mt19937_64 random(20261221);
    const int64_t capacities[] = {100, 1000, dvd, max};
    int raised = 0;
    for (int round = 0; round < 4000; ++round) {
        const int64_t capacity = capacities[round % 4];
        const int n = 1 + int(random() % 12);
        const bool fifths = round % 4 != 3;
        const int64_t least = capacity / (fifths ? 5 : 20);
        const int64_t most = fifths ? capacity / 2 : capacity;
        sizes s;
        for (int i = 0; i < n; ++i)
            s.push_back(least + int64_t(random() % uint64_t(most - least + 1)));
        const uint32_t optimum = brute_force(s, capacity).optimum();
        const uint32_t known = best_lower_bound(s.data(), uint32_t(n), capacity);
        SCOPED_TRACE(::testing::Message() << "round " << round << " capacity " << capacity);
        const uint32_t lp = relaxation(s, capacity, known, optimum);
        EXPECT_GE(lp, known);
        EXPECT_LE(lp, optimum);
        EXPECT_LE(relaxation(s, capacity, known, uint32_t(n) + 1), optimum);
        EXPECT_LE(relaxation(s, capacity, known, optimum, 2000000000, 1 + round % 3), optimum);
        raised += lp > known ? 1 : 0;
    }
    EXPECT_GT(raised, 0);
}

}  // namespace

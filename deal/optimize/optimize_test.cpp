#include "optimize/optimize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/scoring.h"
#include "platform.h"
#include "solvers/lower_bounds.h"
#include "testing/searched_packing.h"
#include "testing/test_groups.h"
#include "testing/test_sizes.h"

namespace {

using sizes = std::vector<int64_t>;

constexpr int64_t dvd = 4706054144;

// Each group on a disc of its own: a valid packing to start from.
best_packing one_per_disc(const ko_array<file_group>& groups) {
    best_packing best;
    for (uint32_t g = 0; g < groups.count(); ++g) {
        disc d;
        d.groups.append(g);
        d.total_size = groups[g].total_size;
        best.best_discs.append(d);
    }
    best.best_disc_count = groups.count();
    return best;
}

// The mode without a limit, or with `limit_ms` on the real clock.
optimize_outcome optimized(const ko_array<file_group>& groups, best_packing& best, int64_t capacity,
                           uint32_t threads, int32_t limit_ms = 0) {
    deal_settings settings;
    settings.capacity = capacity;
    const optimize_environment environment{
        time_budget::starting_now(limit_ms == 0 ? still_clock : platform::clock_ms, limit_ms),
        threads};
    return optimize_packing(groups, best, settings, environment);
}

// Every group exactly once, no disc over the capacity or empty, totals right, the discs
// fullest first.
void expect_valid(const ko_array<file_group>& groups, const ko_array<disc>& discs,
                  int64_t capacity) {
    std::vector<int> seen(groups.count(), 0);
    for (uint32_t d = 0; d < discs.count(); ++d) {
        const disc& on = discs[d];
        ASSERT_GT(on.groups.count(), 0u) << "disc " << d;
        __int128 total = 0;
        for (uint32_t k = 0; k < on.groups.count(); ++k) {
            ASSERT_LT(on.groups[k], groups.count());
            ++seen[on.groups[k]];
            total += groups[on.groups[k]].total_size;
        }
        EXPECT_TRUE(total == on.total_size) << "disc " << d;
        EXPECT_LE(on.total_size, capacity) << "disc " << d;
        if (d > 0) {
            EXPECT_GE(discs[d - 1].total_size, on.total_size) << "disc " << d;
        }
    }
    for (uint32_t g = 0; g < groups.count(); ++g) EXPECT_EQ(seen[g], 1) << "group " << g;
}

sizes uniform_list(std::mt19937_64& random, int n, int64_t capacity, double low, double high) {
    sizes s;
    std::uniform_real_distribution<double> share(low, high);
    for (int i = 0; i < n; ++i) {
        int64_t size = static_cast<int64_t>(share(random) * static_cast<double>(capacity));
        s.push_back(std::min(std::max<int64_t>(size, 0), capacity));
    }
    return s;
}

// Triplets that fill their discs exactly, shuffled: the optimum is the number of triplets.
sizes exact_triplets(std::mt19937_64& random, int triplets, int64_t capacity) {
    sizes s;
    for (int t = 0; t < triplets; ++t) {
        const int64_t a = capacity / 100 * 38 + int64_t(random() % uint64_t(capacity / 100 * 11));
        const int64_t b =
            capacity / 4 + int64_t(random() % uint64_t((capacity - a) / 2 - capacity / 4));
        s.push_back(a);
        s.push_back(b);
        s.push_back(capacity - a - b);
    }
    std::shuffle(s.begin(), s.end(), random);
    return s;
}

// Discs cut into two to `most_pieces` pieces each at random points: the optimum is the number
// of discs.
sizes cut_discs(std::mt19937_64& random, int discs, int64_t capacity, int most_pieces) {
    sizes s;
    for (int d = 0; d < discs; ++d) {
        int pieces = 2 + int(random() % uint64_t(most_pieces - 1));
        std::vector<int64_t> cuts = {0, capacity};
        for (int k = 1; k < pieces; ++k) cuts.push_back(int64_t(random() % uint64_t(capacity)));
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) s.push_back(cuts[k] - cuts[k - 1]);
    }
    std::shuffle(s.begin(), s.end(), random);
    return s;
}

// The property the mode promises, over seeded lists of several kinds: a valid packing, never
// more discs than the search, and an honest bound and verdict. A short limit keeps the lists
// the mode cannot close from running on; a packing cut short by it must be valid too. The
// largest capacity here stays below the range where the search's own score would overflow.
TEST(optimize_packing, NeverMoreDiscsThanTheSearchAndAlwaysValid) {
    std::mt19937_64 random(20261220);
    struct kind {
        int64_t capacity;
        double low, high;
    } kinds[] = {{150, 0.2, 1.0},  {1000, 0.2, 0.5}, {dvd, 0.35, 1.0},
                 {dvd, 0.0, 0.05}, {100, 0.0, 0.3},  {int64_t(1) << 50, 0.1, 0.6}};
    for (int round = 0; round < 36; ++round) {
        const kind& k = kinds[round % 6];
        const int n = 1 + int(random() % 120);
        sizes s = uniform_list(random, n, k.capacity, k.low, k.high);
        if (round % 4 == 0)
            s.push_back(0);  // an empty group still needs a disc
        ko_array<file_group> groups = groups_of(s);
        best_packing best = searched(groups, k.capacity);
        const uint32_t search_discs = best.best_discs.count();
        SCOPED_TRACE(::testing::Message() << "round " << round << " capacity " << k.capacity);
        const optimize_outcome outcome = optimized(groups, best, k.capacity, 3, 100);
        expect_valid(groups, best.best_discs, k.capacity);
        EXPECT_LE(best.best_discs.count(), search_discs);
        EXPECT_LE(outcome.lower_bound, best.best_discs.count());
        EXPECT_EQ(outcome.proven_optimal, outcome.lower_bound == best.best_discs.count());
    }
}

// Without a limit the mode must end by itself, also where the bound is out of its reach.
TEST(optimize_packing, EndsByItselfWithoutALimit) {
    std::mt19937_64 random(2);
    sizes s = uniform_list(random, 30, 100000, 0.2, 0.5);
    ko_array<file_group> groups = groups_of(s);
    best_packing best = searched(groups, 100000);
    const optimize_outcome outcome = optimized(groups, best, 100000, 8);
    expect_valid(groups, best.best_discs, 100000);
    EXPECT_FALSE(outcome.ended_by_clock);
    EXPECT_EQ(outcome.proven_optimal, best.best_discs.count() == outcome.lower_bound);
}

struct known_optimum_case {
    const char* name;
    int64_t capacity;
    int count;  // triplets or discs
    // 3: triplets; 1: triplets of quarters to halves and one group that goes alone (the
    // optimum one disc more); 0: discs cut into two or three pieces; else discs cut into up to
    // this many pieces
    int most_pieces;
};

class optimize_known_optimum : public ::testing::TestWithParam<known_optimum_case> {};

// Lists that fill their discs exactly (but for the disc of a group that goes alone): the mode
// reaches the optimum from one group per disc, and knows it is optimal.
TEST_P(optimize_known_optimum, ReachesTheOptimumAndSaysSo) {
    const known_optimum_case& c = GetParam();
    std::mt19937_64 random(uint64_t(c.capacity) ^ uint64_t(c.count));
    sizes s = c.most_pieces == 3   ? exact_triplets(random, c.count, c.capacity)
              : c.most_pieces == 1 ? augmented_triplets(random(), uint32_t(c.count), c.capacity)
              : c.most_pieces == 0 ? two_or_three_pieces(random(), uint32_t(c.count), c.capacity)
                                   : cut_discs(random, c.count, c.capacity, c.most_pieces);
    const uint32_t optimum = uint32_t(c.count) + (c.most_pieces == 1 ? 1 : 0);
    ko_array<file_group> groups = groups_of(s);
    best_packing best = one_per_disc(groups);
    const optimize_outcome outcome = optimized(groups, best, c.capacity, 4);
    expect_valid(groups, best.best_discs, c.capacity);
    EXPECT_EQ(best.best_discs.count(), optimum);
    EXPECT_EQ(outcome.lower_bound, optimum);
    EXPECT_TRUE(outcome.proven_optimal);
}

INSTANTIATE_TEST_SUITE_P(
    cases, optimize_known_optimum,
    ::testing::Values(known_optimum_case{"dvd_triplets_60", dvd, 20, 3},
                      known_optimum_case{"dvd_triplets_1002", dvd, 334, 3},
                      known_optimum_case{"small_capacity_triplets_120", 1000, 40, 3},
                      known_optimum_case{"triplets_501_of_fewer_exact_fills", 100000, 167, 3},
                      known_optimum_case{"largest_capacity_triplets", INT64_MAX, 50, 3},
                      known_optimum_case{"dvd_discs_cut_in_up_to_4", dvd, 60, 4},
                      known_optimum_case{"small_capacity_cut_discs", 1000, 40, 6},
                      // Two or three pieces a disc: many more sets fill a disc by chance than
                      // those of the packing.
                      known_optimum_case{"small_capacity_discs_cut_in_2_or_3", 1000, 70, 0},
                      // Too many sizes for the dives: the group alone leaves the others to the
                      // exact cover.
                      known_optimum_case{"quarter_triplets_402_and_one_alone", 1000000, 134, 1}),
    [](const ::testing::TestParamInfo<known_optimum_case>& info) { return info.param.name; });

// The groups of every disc in turn, each disc closed by 0xFFFFFFFF.
std::vector<uint32_t> layout_of(const best_packing& best) {
    std::vector<uint32_t> layout;
    for (uint32_t d = 0; d < best.best_discs.count(); ++d) {
        for (uint32_t k = 0; k < best.best_discs[d].groups.count(); ++k)
            layout.push_back(best.best_discs[d].groups[k]);
        layout.push_back(0xFFFFFFFF);
    }
    return layout;
}

// The first packing seen is kept in `first`; every later one must match it.
void expect_same_as_first(std::vector<std::vector<uint32_t>>& first, const best_packing& best,
                          uint32_t threads) {
    const std::vector<uint32_t> layout = layout_of(best);
    if (first.empty())
        first.push_back(layout);
    else
        EXPECT_EQ(layout, first[0]) << threads << " threads";
}

// On 1, 2 and 8 threads: a valid packing of `optimum` discs, proven optimal, the same on all.
void expect_proven_optimum_on_any_threads(const ko_array<file_group>& groups, int64_t capacity,
                                          uint32_t optimum) {
    std::vector<std::vector<uint32_t>> first;
    for (uint32_t threads : {1u, 2u, 8u}) {
        best_packing best = one_per_disc(groups);
        const optimize_outcome outcome = optimized(groups, best, capacity, threads);
        expect_valid(groups, best.best_discs, capacity);
        EXPECT_EQ(best.best_discs.count(), optimum);
        EXPECT_TRUE(outcome.proven_optimal);
        expect_same_as_first(first, best, threads);
    }
}

// A run that ends by itself gives the same packing on any number of threads: on a list the
// fill settles, on one (120 triplets of 100,000) that takes the exact cover, and on one that
// the dives into the relaxation settle (triplets of a quarter to a half of a disc and a large
// item, which first fit and the fill leave a disc or more over).
TEST(optimize_packing, SameResultOnAnyNumberOfThreads) {
    expect_proven_optimum_on_any_threads(groups_of(augmented_triplets(6, 40, 2500)), 2500, 41);
    for (const auto& list : {std::pair<int, int64_t>{40, 1000}, {120, 100000}}) {
        std::mt19937_64 random(3);
        sizes s = exact_triplets(random, list.first, list.second);
        ko_array<file_group> groups = groups_of(s);
        std::vector<std::vector<uint32_t>> first;
        for (uint32_t threads : {1u, 2u, 8u}) {
            best_packing best = one_per_disc(groups);
            optimized(groups, best, list.second, threads);
            EXPECT_EQ(best.best_discs.count(), uint32_t(list.first));
            expect_same_as_first(first, best, threads);
        }
    }
}

// 81 discs of 1,000 cut into two or three pieces, as the bench's IRUP-type lists: Algorithm X
// found no cover in 16,000,000 steps in any of its orders and seeds tried, the search by the
// relaxation finds one in its first round, the same on any number of threads.
TEST(optimize_packing, CoversByTheRelaxationWhereAlgorithmXDoesNot) {
    const sizes s = {
        223, 107, 837, 94,  620, 288, 549, 533, 265, 735, 487, 426, 98,  900, 28,  356, 261, 178,
        454, 879, 4,   592, 642, 684, 270, 551, 576, 686, 845, 139, 377, 541, 381, 504, 480, 479,
        242, 644, 235, 825, 71,  255, 185, 710, 408, 815, 678, 895, 471, 140, 370, 365, 674, 946,
        143, 79,  464, 440, 160, 356, 128, 945, 316, 55,  590, 279, 312, 356, 249, 294, 173, 536,
        112, 336, 50,  906, 758, 227, 175, 61,  641, 623, 474, 4,   312, 68,  200, 138, 247, 357,
        690, 109, 827, 67,  488, 179, 572, 840, 644, 820, 215, 413, 335, 14,  467, 783, 660, 524,
        203, 217, 2,   205, 785, 678, 490, 635, 360, 318, 65,  648, 495, 194, 352, 455, 242, 574,
        765, 546, 623, 686, 541, 783, 933, 542, 297, 316, 125, 536, 828, 54,  146, 233, 444, 278,
        231, 769, 526, 773, 530, 180, 178, 751, 522, 763, 163, 75,  302, 100, 322, 540, 112, 386,
        155, 869, 459, 105, 64,  548, 451, 939, 268, 121, 482, 513, 460, 758, 131, 512, 121, 314,
        879, 436, 549, 75,  518, 827, 365, 167, 172, 68,  244, 50,  264, 712, 378};
    expect_proven_optimum_on_any_threads(groups_of(s), 1000, 81);
}

// 23 discs of 1,000 cut into up to six pieces: the sets of four and five are too many for the
// exact cover to list, and again among the groups its sets of up to three leave. Those are
// covered again once only, the rest left to the fill; covering them again and again had no end
// (the stack ran out).
TEST(optimize_packing, CoversTheGroupsLeftAgainOnceOnly) {
    const sizes s = {53,  95,  10,  69,  127, 458, 137, 171, 303, 349, 245, 93,  493, 370, 61,
                     17,  539, 148, 119, 301, 275, 962, 100, 102, 477, 89,  83,  104, 271, 38,
                     169, 66,  220, 177, 220, 436, 615, 169, 134, 944, 799, 96,  65,  86,  376,
                     35,  10,  144, 89,  326, 280, 47,  43,  267, 19,  30,  537, 77,  325, 300,
                     163, 631, 19,  110, 473, 952, 661, 41,  78,  90,  41,  94,  240, 111, 19,
                     165, 329, 106, 311, 510, 346, 293, 35,  4,   73,  342, 610, 437, 10,  90,
                     131, 59,  862, 201, 148, 93,  225, 48,  56,  33};
    ko_array<file_group> groups = groups_of(s);
    best_packing best = one_per_disc(groups);
    const optimize_outcome outcome = optimized(groups, best, 1000, 2);
    expect_valid(groups, best.best_discs, 1000);
    EXPECT_EQ(best.best_discs.count(), 23u);
    EXPECT_TRUE(outcome.proven_optimal);
}

// A list whose optimum lies above the combinatorial bounds: the bound of the linear relaxation
// proves the packing optimal, and the packing is the same on any number of threads.
TEST(optimize_packing, ProvesAnOptimumAboveTheCombinatorialBounds) {
    ko_array<file_group> groups = groups_of(tight_fifty_sizes());
    std::vector<std::vector<uint32_t>> first;
    for (uint32_t threads : {1u, 2u, 8u}) {
        best_packing best = searched(groups, 100000);
        const optimize_outcome outcome = optimized(groups, best, 100000, threads);
        expect_valid(groups, best.best_discs, 100000);
        EXPECT_EQ(outcome.lower_bound, 19u);
        EXPECT_TRUE(outcome.proven_optimal);
        expect_same_as_first(first, best, threads);
    }
}

// The search's packing stays when the mode finds nothing better, and a list with a group of
// negative total keeps it too, with only the bound of one disc.
TEST(optimize_packing, KeepsTheSearchPackingWhenNothingIsBetter) {
    struct row {
        sizes s;
        int64_t capacity;
        uint32_t bound;
    } rows[] = {
        {{60, 60, 60}, 100, 3},
        {{70, -20, 50}, 100, 1},
        {{}, 100, 0},
    };
    for (const row& r : rows) {
        ko_array<file_group> groups = groups_of(r.s);
        best_packing best = searched(groups, r.capacity);
        const uint32_t before = best.best_discs.count();
        std::vector<int64_t> totals;
        for (uint32_t d = 0; d < before; ++d) totals.push_back(best.best_discs[d].total_size);
        const optimize_outcome outcome = optimized(groups, best, r.capacity, 2);
        SCOPED_TRACE(::testing::Message() << r.s.size() << " groups");
        ASSERT_EQ(best.best_discs.count(), before);
        for (uint32_t d = 0; d < before; ++d) EXPECT_EQ(best.best_discs[d].total_size, totals[d]);
        EXPECT_EQ(outcome.lower_bound, r.bound);
        EXPECT_EQ(outcome.proven_optimal, r.bound == before);
    }
}

TEST(optimize_thread_count, ZeroMeansEveryProcessor) {
    EXPECT_GE(optimize_thread_count(0), 1u);
    EXPECT_EQ(optimize_thread_count(3), 3u);
}

}  // namespace

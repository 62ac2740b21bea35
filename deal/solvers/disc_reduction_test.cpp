#include "solvers/disc_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "testing/brute_force.h"

namespace {

using sizes = std::vector<int64_t>;

constexpr int64_t dvd = 4706054144;

sizes uniform_list(std::mt19937_64& random, int n, int64_t capacity, double low, double high) {
    sizes s;
    std::uniform_real_distribution<double> share(low, high);
    for (int i = 0; i < n; ++i) {
        int64_t size = static_cast<int64_t>(share(random) * static_cast<double>(capacity));
        s.push_back(std::min(std::max<int64_t>(size, 0), capacity));
    }
    return s;
}

TEST(split_onto_two, FindsASplitExactlyWhenOneExists) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 400; ++round) {
        const int64_t capacity = round % 2 == 0 ? 100 : INT64_MAX;
        const int n = 1 + round % 9;
        sizes s = uniform_list(random, n, capacity, 0.0, 0.7);
        ko_value_array<uint32_t> items;
        for (int i = 0; i < n; ++i) items.append(uint32_t(i));
        ko_value_array<uint8_t> first;
        const bool found = split_onto_two(s.data(), items, capacity, 100000, first);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        EXPECT_EQ(found, brute_force(s, capacity).optimum() <= 2);
        if (!found)
            continue;
        __int128 one = 0, two = 0;
        for (int i = 0; i < n; ++i) (first[uint32_t(i)] ? one : two) += s[i];
        EXPECT_TRUE(one <= capacity && two <= capacity);
    }
}

// Short lists from one group per disc: the reduction keeps a valid packing and, with a
// budget that is ample for so few items, reaches the optimum.
TEST(reduce_disc_count, ReachesTheOptimumOfShortLists) {
    std::mt19937_64 random(5);
    for (int round = 0; round < 150; ++round) {
        const int64_t capacity = round % 3 == 0 ? 1000 : (round % 3 == 1 ? dvd : INT64_MAX);
        const int n = 2 + round % 10;
        sizes s = uniform_list(random, n, capacity, 0.05, 0.8);
        ko_value_array<uint32_t> disc_of;
        for (int i = 0; i < n; ++i) disc_of.append(uint32_t(i));
        reduction_job job{s.data(),        uint32_t(n), capacity,     1,
                          uint64_t(round), 20000,       time_budget()};
        bool timed_out = true;
        const uint32_t discs = reduce_disc_count(job, disc_of, uint32_t(n), timed_out);
        SCOPED_TRACE(::testing::Message() << "round " << round << " capacity " << capacity);
        EXPECT_FALSE(timed_out);
        std::vector<__int128> loads(discs, 0);
        for (int i = 0; i < n; ++i) {
            ASSERT_LT(disc_of[uint32_t(i)], discs);
            loads[disc_of[uint32_t(i)]] += s[i];
        }
        for (uint32_t d = 0; d < discs; ++d) {
            EXPECT_TRUE(loads[d] > 0 || s.size() == 0) << "empty disc " << d;
            EXPECT_TRUE(loads[d] <= capacity) << "disc " << d;
        }
        EXPECT_EQ(discs, brute_force(s, capacity).optimum());
    }
}

// Lists whose discs taken apart fit on fewer discs than are left for them, or leave nothing
// held at all: the reduction must not leave an empty disc behind.
TEST(reduce_disc_count, NeverLeavesAnEmptyDisc) {
    struct row {
        sizes s;
        int64_t capacity;
        uint32_t optimum;
    } rows[] = {
        {{10, 10, 10}, 100, 1}, {{10, 10, 10, 10}, 100, 1},         {{60, 10, 10, 60, 10}, 100, 2},
        {{0, 0, 0}, 100, 1},    {{50, 50, 50, 50, 50, 50}, 100, 3},
    };
    for (const row& r : rows) {
        const uint32_t n = static_cast<uint32_t>(r.s.size());
        ko_value_array<uint32_t> disc_of;
        for (uint32_t i = 0; i < n; ++i) disc_of.append(i);
        reduction_job job{r.s.data(), n, r.capacity, 1, 1, 1000, time_budget()};
        bool timed_out = false;
        const uint32_t discs = reduce_disc_count(job, disc_of, n, timed_out);
        EXPECT_EQ(discs, r.optimum) << n << " items";
        std::vector<int> items(discs, 0);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_LT(disc_of[i], discs);
            ++items[disc_of[i]];
        }
        for (uint32_t d = 0; d < discs; ++d) EXPECT_GT(items[d], 0) << "disc " << d;
    }
}

}  // namespace

#include "timed_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

int32_t now_ms = 0;
int32_t test_clock() {
    return now_ms;
}

// Long enough for runs and merges; every order the sort completes is std::sort's.
TEST(sort_within, GivesWhatStdSortGivesWithinTheTime) {
    std::mt19937_64 random(3);
    for (uint32_t n : {0u, 1u, 1000u, 65536u, 65537u, 300000u}) {
        std::vector<int64_t> values(n);
        for (int64_t& v : values) v = int64_t(random() % 1000);  // many equal values
        std::vector<int64_t> expected = values;
        std::sort(expected.begin(), expected.end());
        now_ms = 0;
        const time_budget time(test_clock, 0, 1000);
        ASSERT_TRUE(sort_within(values.data(), n, std::less<int64_t>(), time)) << n;
        EXPECT_EQ(values, expected) << n;
    }
}

// Indices heaviest first, ties by index: a strict order, so the merge's choice among equal
// sizes shows.
TEST(sort_within, KeepsTheOrderOfIndicesOfEqualSizes) {
    std::vector<int64_t> sizes(200000);
    for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = int64_t(i % 7);
    std::vector<uint32_t> order(sizes.size()), expected;
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    expected = order;
    auto heavier = [&](uint32_t a, uint32_t b) {
        return sizes[a] != sizes[b] ? sizes[a] > sizes[b] : a < b;
    };
    std::sort(expected.begin(), expected.end(), heavier);
    const time_budget time(test_clock, 0, 1000);
    now_ms = 0;
    ASSERT_TRUE(sort_within(order.data(), uint32_t(order.size()), heavier, time));
    EXPECT_EQ(order, expected);
}

TEST(sort_within, StopsWhenTheTimeIsUp) {
    std::vector<int64_t> values(200000, 1);
    now_ms = 0;
    const time_budget time(test_clock, 0, 10);
    now_ms = 11;
    EXPECT_FALSE(sort_within(values.data(), uint32_t(values.size()), std::less<int64_t>(), time));
    // Without a limit the clock is never read.
    EXPECT_TRUE(
        sort_within(values.data(), uint32_t(values.size()), std::less<int64_t>(), time_budget()));
}

}  // namespace

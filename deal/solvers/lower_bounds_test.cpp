#include "solvers/lower_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "testing/brute_force.h"

namespace {

using sizes = std::vector<int64_t>;

uint32_t l1(const sizes& s, int64_t c) {
    return bound_l1(s.data(), uint32_t(s.size()), c);
}
uint32_t l2(const sizes& s, int64_t c) {
    return bound_l2(s.data(), uint32_t(s.size()), c);
}
uint32_t best(const sizes& s, int64_t c) {
    return best_lower_bound(s.data(), uint32_t(s.size()), c);
}

struct known_case {
    const char* what;
    sizes items;
    int64_t capacity;
    uint32_t l1, l2, best;
};

void PrintTo(const known_case& k, std::ostream* out) {
    *out << k.what;
}

class lower_bounds_known : public ::testing::TestWithParam<known_case> {};

TEST_P(lower_bounds_known, GivesTheValue) {
    const known_case& k = GetParam();
    EXPECT_EQ(l1(k.items, k.capacity), k.l1);
    EXPECT_EQ(l2(k.items, k.capacity), k.l2);
    EXPECT_EQ(best(k.items, k.capacity), k.best);
}

const int64_t max = INT64_MAX;
const int64_t dvd = 4700000000;

INSTANTIATE_TEST_SUITE_P(
    table, lower_bounds_known,
    ::testing::Values(
        // clang-format off
        //          what                    items                               capacity L1 L2 best
        known_case{"empty",                 {},                                 100,     0, 0, 0},
        known_case{"only empty items",      {0, 0, 0},                          100,     1, 1, 1},
        known_case{"zero capacity",         {0, 0},                             0,       1, 1, 1},
        known_case{"one full item",         {100},                              100,     1, 1, 1},
        known_case{"full items",            {100, 100, 100, 0},                 100,     3, 3, 3},
        // Three items just over half: the sum fits two discs, no two share one.
        known_case{"over half",             {51, 51, 51},                       100,     2, 3, 3},
        known_case{"no 45 beside a 60",     {60, 60, 60, 45, 45, 45},           100,     4, 5, 5},
        known_case{"full item and a byte",  {100, 1},                           100,     2, 2, 2},
        known_case{"exact halves",          {50, 50, 50, 50},                   100,     2, 2, 2},
        // The 30s fit beside the 60s; the 50s then need a disc together.
        known_case{"room beside large ones", {60, 60, 60, 30, 30, 30, 50, 50},  100,     4, 4, 4},
        // Just over a third: two a disc, which only the functions of Fekete and Schepers
        // (k = 2: each item is worth half a disc) and of Carlier et al. see.
        known_case{"over a third",          {34, 34, 34, 34, 34},               100,     2, 2, 3},
        known_case{"over a quarter",        {26, 26, 26, 26, 26, 26, 26},       100,     2, 2, 3},
        // Three small items fit beside 54 as well as 44 does: fixing 54 with 44 on a disc of
        // their own would claim a fourth disc.
        known_case{"small ones beside a large one", {9, 13, 75, 20, 20, 10, 44, 20, 54, 17, 7, 9}, 100, 3, 3, 3},
        // The worked example of Martello and Toth's bounds (its optimum is 7): L2 stays at the
        // sum bound, the reduction rounds of L3 find the seventh disc.
        known_case{"worked example", {99, 94, 79, 64, 50, 46, 43, 37, 32, 19, 18, 7, 6, 3}, 100, 6, 6, 7},
        // Beside 85 only pairs fit, 10 and 4 the heaviest; with those three on a disc of
        // their own, and 90 with the other 10, the rest needs four discs.
        known_case{"a pair fixed beside a large one", {10, 48, 39, 48, 85, 4, 90, 10, 64, 41, 23, 22}, 100, 5, 5, 6},
        // A negative size makes room: 100 and 100 share a disc beside -100.
        known_case{"negative size",         {100, 100, -100},                   100,     1, 1, 1},
        known_case{"negative size, sum over", {60, 60, -5},                     100,     2, 2, 2},
        known_case{"negative capacity",     {-5, -6},                           -1,      1, 1, 1},
        known_case{"DVD videos",   {3000000000, 3000000000, 1700000000, 1700000000}, dvd, 2, 2, 2},
        known_case{"DVD no two together", {4000000000, 3000000000, 2000000000}, 4706054144, 2, 3, 3},
        known_case{"DVD over half",         {2350000001, 2350000001, 2350000001}, dvd,   2, 3, 3},
        known_case{"DVD over a third",      {1566666667, 1566666667, 1566666667}, dvd,   2, 2, 2},
        // Sums far beyond 64 bits must stay exact.
        known_case{"largest capacity, full items", {max, max, max, max},        max,     4, 4, 4},
        known_case{"largest capacity, halves", {max / 2, max / 2, max / 2 + 1, 1}, max,  2, 2, 2},
        known_case{"largest capacity, over half", {max / 2 + 1, max / 2 + 1, max / 2 + 1}, max, 2, 3, 3},
        known_case{"largest capacity, over a third",
                   {max / 3 + 1, max / 3 + 1, max / 3 + 1, max / 3 + 1, max / 3 + 1}, max, 2, 2, 3},
        known_case{"largest capacity, small items", {1, 2, 3, 0},               max,     1, 1, 1}),
    // clang-format on
    [](const ::testing::TestParamInfo<known_case>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Random small lists of a few shapes: sizes spread over the whole range (with 0 and the
// capacity itself among them), sizes around half the capacity, all sizes equal, some sizes
// below 0, and a few large items among many small ones.
sizes random_list(std::mt19937_64& random, int shape, int64_t capacity) {
    // From 0 to most, for any most up to the largest capacity.
    auto upto = [&](int64_t most) { return int64_t(random() % (uint64_t(most) + 1)); };
    const int n = int(random() % 13);
    sizes s;
    const int64_t one = upto(capacity);
    for (int i = 0; i < n; ++i) {
        switch (shape) {
            case 0: {
                const uint64_t r = random() % 8;
                s.push_back(r == 0 ? 0 : r == 1 ? capacity : upto(capacity));
                break;
            }
            case 1:
                s.push_back(capacity / 4 + upto(capacity / 2));
                break;
            case 2:
                s.push_back(one);
                break;
            case 3:
                s.push_back(random() % 5 == 0 ? -upto(capacity / 2) : upto(capacity));
                break;
            default: {
                const int64_t fifth = capacity / 5;
                s.push_back(random() % 4 == 0 ? capacity - upto(3 * fifth) : upto(fifth));
            }
        }
    }
    return s;
}

TEST(lower_bounds, NeverAboveTheOptimumNorBelowTheWeakerOnes) {
    std::mt19937_64 random(20261220);
    const int64_t capacities[] = {1, 7, 100, 1000, dvd, max};
    for (int round = 0; round < 3000; ++round) {
        const int64_t capacity = capacities[round % 6];
        const sizes s = random_list(random, (round / 6) % 5, capacity);
        const uint32_t optimum = brute_force(s, capacity).optimum();
        SCOPED_TRACE(::testing::Message() << "round " << round << " capacity " << capacity);
        const uint32_t b1 = l1(s, capacity), b2 = l2(s, capacity), bb = best(s, capacity);
        EXPECT_LE(b1, b2);
        EXPECT_LE(b2, bb);
        EXPECT_LE(bb, optimum);
        EXPECT_EQ(s.empty(), bb == 0);
    }
}

// Triplets that fill their discs exactly: the optimum is the number of triplets, and the
// bound must find it (it is the sum bound). Sizes from a quarter to a half of the capacity,
// as the hard lists of this kind are made.
TEST(lower_bounds, ExactFillTripletsReachTheOptimum) {
    std::mt19937_64 random(7);
    for (int64_t capacity : {int64_t(1000), dvd, max}) {
        for (int triplets : {1, 5, 40, 333}) {
            sizes s;
            for (int t = 0; t < triplets; ++t) {
                const int64_t q = capacity / 4;
                const int64_t a = q + int64_t(random() % uint64_t(q / 2));
                const int64_t b = q + int64_t(random() % uint64_t(q / 2));
                s.push_back(a);
                s.push_back(b);
                s.push_back(capacity - a - b);
            }
            std::shuffle(s.begin(), s.end(), random);
            EXPECT_EQ(best(s, capacity), uint32_t(triplets)) << capacity << " " << triplets;
        }
    }
}

}  // namespace

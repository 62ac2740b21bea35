/*
 * Checks first-fit placement case by case: each row gives a capacity and group sizes, and the test
 * compares the resulting discs, their groups in order of arrival and their totals with values
 * worked out by hand. The number of discs is asserted first, since the later loop indexes the
 * expected lists by disc. Each case's name goes into the test's name and into failure output.
 */
#include "search/first_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "testing/test_groups.h"

namespace {

struct first_fit_case {
    const char* name;
    int64_t capacity;
    std::vector<int64_t> sizes;
    std::vector<std::vector<uint32_t>> discs;  // group indices of each disc, in order
    std::vector<int64_t> totals;
};

void PrintTo(const first_fit_case& c, std::ostream* os) {
    *os << c.name;
}

class first_fit_test : public ::testing::TestWithParam<first_fit_case> {};

TEST_P(first_fit_test, places_each_group_on_the_first_disc_with_room) {
    const first_fit_case& c = GetParam();
    ko_array<file_group> groups = groups_of(c.sizes);
    ko_array<disc> discs;
    place_first_fit(groups, c.capacity, discs);
    ASSERT_EQ(discs.count(), c.discs.size());
    for (uint32_t d = 0; d < discs.count(); ++d) {
        std::vector<uint32_t> got;
        for (uint32_t i = 0; i < discs[d].groups.count(); ++i) got.push_back(discs[d].groups[i]);
        EXPECT_EQ(got, c.discs[d]) << "disc " << d;
        EXPECT_EQ(discs[d].total_size, c.totals[d]) << "disc " << d;
    }
}

const int64_t big = int64_t(1) << 40;

// In earliest_disc_wins 70 + 20 leaves 10 free, the 50 opens disc 1, and the last 10 still returns
// to disc 0 to fill it. The 2^40 sizes are multiples of 2^32, so totals cut to 32 bits would all
// be 0 and share one disc.
INSTANTIATE_TEST_SUITE_P(
    cases, first_fit_test,
    ::testing::Values(
        first_fit_case{"empty_list", 100, {}, {}, {}},
        first_fit_case{"exact_fill", 100, {60, 40}, {{0, 1}}, {100}},
        first_fit_case{"one_over", 100, {60, 41}, {{0}, {1}}, {60, 41}},
        first_fit_case{
            "three_discs", 100, {40, 40, 30, 30, 60}, {{0, 1}, {2, 3}, {4}}, {80, 60, 60}},
        first_fit_case{"earliest_disc_wins", 100, {70, 20, 50, 10}, {{0, 1, 3}, {2}}, {100, 50}},
        first_fit_case{"zero_sizes_join_first_disc", 100, {100, 0, 0}, {{0, 1, 2}}, {100}},
        first_fit_case{"sum_beyond_64_bits_does_not_fit",
                       INT64_MAX,
                       {INT64_MAX, 1, INT64_MAX},
                       {{0}, {1}, {2}},
                       {INT64_MAX, 1, INT64_MAX}},
        first_fit_case{"totals_beyond_32_bits",
                       3 * big,
                       {2 * big, 2 * big, big},
                       {{0, 2}, {1}},
                       {3 * big, 2 * big}}),
    [](const ::testing::TestParamInfo<first_fit_case>& info) { return info.param.name; });

}  // namespace

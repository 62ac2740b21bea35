/*
 * Runs split_lone_groups over a table of lists and compares the lone indices with those expected,
 * then checks that the other groups keep their order and sizes. The index arrays are copied into
 * vectors for that comparison.
 */
#include "solvers/lone_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint32_t> values(const ko_value_array<uint32_t>& a) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < a.count(); ++i) v.push_back(a[i]);
    return v;
}

TEST(lone_groups, a_group_goes_alone_where_the_lightest_of_the_others_overfills_its_disc) {
    // In the first case 960 + 50 passes 1000 while 945 + 50 does not. In the last, INT64_MAX + 1
    // is past 64 bits, so the split has to add in a wider type.
    struct split_case {
        const char* what;
        std::vector<int64_t> sizes;
        int64_t capacity;
        std::vector<uint32_t> lone;
    } cases[] = {
        {"one over what the lightest leaves", {960, 50, 60, 945}, 1000, {0}},
        {"filling a disc exactly with the lightest is not alone", {950, 50, 60}, 1000, {}},
        // The lightest is weighed against the second lightest, not against itself.
        {"two lightest of equal size", {500, 500, 501}, 1000, {2}},
        {"the lightest alone too", {600, 700}, 1000, {0, 1}},
        {"a group larger than a disc", {1200, 10, 20}, 1000, {0}},
        {"one group", {900}, 1000, {}},
        {"no group", {}, 1000, {}},
        {"sizes next to the largest capacity", {INT64_MAX, 1, INT64_MAX - 1}, INT64_MAX, {0}},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.what);
        lone_split split;
        split_lone_groups(c.sizes.data(), static_cast<uint32_t>(c.sizes.size()), c.capacity, split);
        EXPECT_EQ(values(split.lone), c.lone);
        // The others are the rest, in order, with their sizes.
        ASSERT_EQ(split.others.count() + split.lone.count(), c.sizes.size());
        // The loop below indexes both arrays by one count, so a mismatch has to stop the test
        // here.
        ASSERT_EQ(split.other_sizes.count(), split.others.count());
        for (uint32_t k = 0; k < split.others.count(); ++k) {
            EXPECT_EQ(split.other_sizes[k], c.sizes[split.others[k]]);
            if (k > 0)
                EXPECT_LT(split.others[k - 1], split.others[k]);
        }
    }
}

}  // namespace

#include "first_fit_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "splitmix64.h"

namespace {

// The first position whose total is at most `limit`, by a look at every one.
uint32_t first_by_scan(const std::vector<int64_t>& totals, int64_t limit) {
    for (uint32_t p = 0; p < totals.size(); ++p)
        if (totals[p] <= limit)
            return p;
    return static_cast<uint32_t>(totals.size());
}

}  // namespace

// Drawn totals, changed at drawn positions, against the scan: the tree opened at once and the
// tree grown a disc at a time (across several doublings) must both answer as the scan does,
// including "none" for a limit below every total.
TEST(first_fit_tree, AnswersAsAScanOverEveryDisc) {
    splitmix64 draws(7);
    for (uint32_t n : {1u, 2u, 3u, 5u, 8u, 13u, 33u}) {
        first_fit_tree opened, grown;
        opened.open_empty(n);
        std::vector<int64_t> totals(n, 0);
        for (uint32_t p = 0; p < n; ++p) grown.add_disc(0);
        for (int round = 0; round < 200; ++round) {
            const uint32_t p = static_cast<uint32_t>(draws.next() % n);
            totals[p] = static_cast<int64_t>(draws.next() % 100);
            opened.set(p, totals[p]);
            grown.set(p, totals[p]);
            const int64_t limit = static_cast<int64_t>(draws.next() % 110) - 5;
            const uint32_t expected = first_by_scan(totals, limit);
            EXPECT_EQ(opened.first_at_most(limit), expected) << "n " << n << " limit " << limit;
            EXPECT_EQ(grown.first_at_most(limit), expected) << "n " << n << " limit " << limit;
            EXPECT_EQ(opened.total_at(p), totals[p]);
        }
    }
}

// Growing keeps the totals already there; an empty tree finds nothing, and a limit of
// INT64_MAX never picks a leaf past the last disc.
TEST(first_fit_tree, GrowingKeepsTheTotalsAndEmptyFindsNothing) {
    first_fit_tree tree;
    EXPECT_EQ(tree.first_at_most(INT64_MAX), 0u);
    tree.add_disc(50);
    tree.add_disc(20);
    tree.add_disc(70);
    EXPECT_EQ(tree.total_at(0), 50);
    EXPECT_EQ(tree.first_at_most(30), 1u);
    EXPECT_EQ(tree.first_at_most(10), 3u);
    tree.set(1, 90);
    EXPECT_EQ(tree.first_at_most(60), 0u);
    tree.set(0, 80);
    EXPECT_EQ(tree.first_at_most(60), 3u);
    EXPECT_EQ(tree.first_at_most(INT64_MAX), 0u);
    first_fit_tree none;
    none.open_empty(0);
    EXPECT_EQ(none.first_at_most(INT64_MAX), 0u);
}

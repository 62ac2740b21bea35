#include "optimize/reduction_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct packed_list {
    std::vector<int64_t> sizes;
    working_packing packing;
};

// `discs` discs each cut into three to six pieces that leave it short of `capacity` by up to
// `capacity` / 400, packed as cut. Their room adds up to more than a disc, so one disc fewer is
// the sum bound, but the room of any 256 of them to less than a disc.
packed_list sliver_short_discs(uint64_t seed, uint32_t discs, int64_t capacity) {
    std::mt19937_64 random(seed);
    packed_list list;
    for (uint32_t d = 0; d < discs; ++d) {
        const int64_t filled = capacity - 1 - int64_t(random() % uint64_t(capacity / 400));
        const int pieces = 3 + int(random() % 4);
        std::vector<int64_t> cuts = {0, filled};
        for (int k = 1; k < pieces; ++k)
            cuts.push_back(1 + int64_t(random() % uint64_t(filled - 1)));
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) {
            list.sizes.push_back(cuts[k] - cuts[k - 1]);
            list.packing.disc_of.append(d);
        }
    }
    list.packing.discs = discs;
    return list;
}

int64_t total_of(const std::vector<int64_t>& sizes) {
    int64_t total = 0;
    for (int64_t s : sizes) total += s;
    return total;
}

// Every size on one of p.discs discs, none over the capacity or empty.
void expect_packed(const std::vector<int64_t>& sizes, int64_t capacity, const working_packing& p) {
    ASSERT_EQ(p.disc_of.count(), sizes.size());
    std::vector<int64_t> load(p.discs, 0);
    std::vector<int> used(p.discs, 0);
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        ASSERT_LT(p.disc_of[i], p.discs);
        load[p.disc_of[i]] += sizes[i];
        used[p.disc_of[i]] = 1;
    }
    for (uint32_t d = 0; d < p.discs; ++d) {
        EXPECT_LE(load[d], capacity) << "disc " << d;
        EXPECT_EQ(used[d], 1) << "disc " << d;
    }
}

// A list too long to be searched whole, whose room is a sliver on each disc: no part of its
// emptiest discs can spare one until the rounds have gathered room onto a few of them. The
// rounds end by themselves, on the same packing on any number of threads.
TEST(reduce_in_rounds, GathersRoomSpreadThinUntilAPartCanSpareADisc) {
    const int64_t capacity = 1000000;
    const packed_list list = sliver_short_discs(5, 1100, capacity);
    const int64_t total = total_of(list.sizes);
    const uint32_t bound = uint32_t((total + capacity - 1) / capacity);
    ASSERT_EQ(bound, 1099u);
    working_packing first;
    for (uint32_t threads : {1u, 3u}) {
        working_packing p = list.packing;
        const optimize_environment env{time_budget(), threads};
        EXPECT_FALSE(reduce_in_rounds(list.sizes.data(), uint32_t(list.sizes.size()), capacity,
                                      bound, env, p));
        expect_packed(list.sizes, capacity, p);
        EXPECT_EQ(p.discs, bound) << threads << " threads";
        if (threads == 1)
            first = p;
        else
            for (uint32_t i = 0; i < p.disc_of.count(); ++i)
                ASSERT_EQ(p.disc_of[i], first.disc_of[i]) << "size " << i;
    }
}

}  // namespace

// For the unit tests of the exact covers: a packing that fills its discs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solvers/working_packing.h"

// Every group on one of exactly `discs` discs, each of them full to the byte, or to within
// `room`.
inline void expect_full_discs(const std::vector<int64_t>& s, int64_t capacity, uint32_t discs,
                              const working_packing& p, int64_t room = 0) {
    ASSERT_EQ(p.disc_of.count(), s.size());
    ASSERT_EQ(p.discs, discs);
    std::vector<__int128> load(discs, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_LT(p.disc_of[static_cast<uint32_t>(i)], discs);
        load[p.disc_of[static_cast<uint32_t>(i)]] += s[i];
    }
    for (__int128 l : load) EXPECT_TRUE(l <= capacity && l >= capacity - room);
}

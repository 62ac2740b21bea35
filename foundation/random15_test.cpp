/*
 * Pins the exact draws of random15 for one seed, then its range and its reseeding.
 */
#include "random15.h"

#include <gtest/gtest.h>

TEST(random15, first_draws_after_the_search_seed) {
    random15 generator(0x12345678);
    for (int32_t expected : {13289, 23359, 19469, 24737, 23446}) {
        EXPECT_EQ(generator.next(), expected);
    }
}

TEST(random15, reseeding_restarts_the_sequence_and_draws_stay_in_15_bits) {
    random15 generator;
    generator.seed(0x12345678);
    int32_t first = generator.next();
    int32_t lowest = 32767, highest = 0;
    // This many draws from this seed reach both ends of the range, so the checks below can ask for
    // exactly 0 and 32767.
    for (int i = 0; i < 100000; ++i) {
        int32_t r = generator.next();
        lowest = r < lowest ? r : lowest;
        highest = r > highest ? r : highest;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    generator.seed(0x12345678);
    EXPECT_EQ(generator.next(), first);
}

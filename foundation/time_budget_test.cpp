#include "time_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int32_t now_ms = 0;
int32_t test_clock() {
    return now_ms;
}

// Elapsed time and the end of the limit, across the wrap of the 32-bit millisecond clock.
TEST(time_budget, EndsAfterItsLimitAcrossTheClockWrap) {
    struct row {
        int32_t start, limit, now;
        bool ended;
    } rows[] = {
        {0, 1000, 1000, false},
        {0, 1000, 1001, true},
        {INT32_MAX - 10, 1000, INT32_MAX, false},
        {INT32_MAX - 10, 1000, INT32_MIN + 989, false},  // 1000 ms on, past the wrap
        {INT32_MAX - 10, 1000, INT32_MIN + 990, true},
        {-5, 1000, 994, false},
        {0, 0, INT32_MAX, false},  // no limit
        {0, -3000, 0, true},       // a negative limit is over at once
    };
    for (const row& r : rows) {
        now_ms = r.now;
        const time_budget budget(test_clock, r.start, r.limit);
        EXPECT_EQ(budget.ended(), r.ended) << r.start << " " << r.limit << " " << r.now;
    }
    EXPECT_FALSE(time_budget().ended());
    EXPECT_FALSE(time_budget().limited());
}

// A share may take `taken` of `parts` of what is left; the phases after it get the rest.
TEST(time_budget, ShareOfWhatIsLeft) {
    struct row {
        int32_t limit, used, parts, taken, share_limit;
    } rows[] = {
        {1000, 0, 2, 1, 500},
        {1000, 400, 3, 1, 600},
        {1000, 1000, 2, 1, 1},
        {1000, 1500, 2, 1, 1},
        {0, 500, 2, 1, 0},  // no limit stays no limit
        {1000, 200, 5, 4, 840},
        {1000, 1000, 5, 4, 1},
        {INT32_MAX, 0, 5, 4, static_cast<int32_t>(int64_t(INT32_MAX) * 4 / 5)},
    };
    for (const row& r : rows) {
        now_ms = INT32_MAX - 100;
        const time_budget whole(test_clock, now_ms, r.limit);
        now_ms = static_cast<int32_t>(static_cast<uint32_t>(now_ms) + uint32_t(r.used));
        const time_budget share = whole.share_of_left(r.parts, r.taken);
        EXPECT_EQ(share.limit(), r.share_limit)
            << r.limit << " " << r.used << " " << r.taken << "/" << r.parts;
        EXPECT_EQ(share.elapsed_ms(), whole.elapsed_ms());  // the same start
    }
}

// Ending earlier keeps time for what follows, never below 1 ms; no limit stays none.
TEST(time_budget, EndingEarlierKeepsTimeForWhatFollows) {
    const time_budget whole(test_clock, 0, 1000);
    EXPECT_EQ(whole.ending_earlier(200).limit(), 800);
    EXPECT_EQ(whole.ending_earlier(1000).limit(), 1);
    EXPECT_EQ(whole.ending_earlier(5000).limit(), 1);
    EXPECT_FALSE(time_budget().ending_earlier(200).limited());
    EXPECT_EQ(time_budget(test_clock, 0, -3000).ending_earlier(200).limit(), -3000);
}

TEST(step_budget, TakesItsStepsThenRefusesForGood) {
    step_budget steps(5, time_budget());
    EXPECT_TRUE(steps.take(3));
    EXPECT_TRUE(steps.take());
    EXPECT_FALSE(steps.take(2));  // one left: too few for two
    EXPECT_TRUE(steps.spent());
    EXPECT_EQ(steps.left(), 0u);
    EXPECT_FALSE(steps.take());
}

TEST(step_budget, TheClockEndsItAtItsNextReading) {
    now_ms = 0;
    step_budget steps(1000, time_budget(test_clock, 0, 10), 4);
    now_ms = 11;  // over the limit, but read only every fourth step
    EXPECT_TRUE(steps.take());
    EXPECT_TRUE(steps.take());
    EXPECT_TRUE(steps.take());
    EXPECT_FALSE(steps.take());
    EXPECT_TRUE(steps.spent());
    EXPECT_EQ(steps.left(), 0u);
}

}  // namespace

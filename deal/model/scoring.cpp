/*
 * Turns a fill target into a byte threshold and adds up the bytes on discs below it, with one loop
 * behind both the 64-bit and the 128-bit score.
 */
#include "model/scoring.h"

#include <cmath>

int64_t compute_fill_threshold(int64_t capacity, double fill_target) {
    double threshold = static_cast<double>(capacity) * fill_target / 100;
    // Saturate what a 64-bit count cannot hold (a fill target far outside 0 to 100).
    if (std::isnan(threshold) || threshold <= -9223372036854775808.0)
        return INT64_MIN;
    // A double cannot hold INT64_MAX exactly, so the limit is 2^63, the first value the cast
    // cannot take.
    if (threshold >= 9223372036854775808.0)
        return INT64_MAX;
    return static_cast<int64_t>(threshold);
}

namespace {

template <class sum>
sum summed_score(const ko_array<disc>& discs, int64_t fill_threshold) {
    const uint32_t count = discs.count();
    sum score = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t total = discs[i].total_size;
        // Totals 100 and 97 with threshold 95 score 97: the last disc counts although it is full.
        if (i + 1 == count || total < fill_threshold)
            score += total;
    }
    return score;
}

}  // namespace

int64_t score_packing(const ko_array<disc>& discs, int64_t fill_threshold) {
    return summed_score<int64_t>(discs, fill_threshold);
}

ko_wide wide_score_packing(const ko_array<disc>& discs, int64_t fill_threshold) {
    return summed_score<ko_wide>(discs, fill_threshold);
}

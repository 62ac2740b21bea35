// How a packing is scored, by the search and the optimizing mode alike: the byte total from
// which a disc counts as full, and the bytes on discs that are not (the last disc always).
#pragma once

#include <cstdint>

#include "ko_wide.h"
#include "model/packing.h"

// The byte total from which a disc counts as full: capacity x fill_target / 100, truncated.
int64_t compute_fill_threshold(int64_t capacity, double fill_target);

// Bytes on discs that are not full, over a list sorted heaviest first; the last disc always
// counts. Lower is better; no disc scores 0. Summed in 64 bits, as the search always has.
int64_t score_packing(const ko_array<disc>& discs, int64_t fill_threshold);

// score_packing summed in 128 bits: near the largest capacity those bytes can pass the 64-bit
// range.
ko_wide wide_score_packing(const ko_array<disc>& discs, int64_t fill_threshold);

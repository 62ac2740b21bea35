// Lower bounds on the number of discs of `capacity` bytes needed by items of the given sizes
// (group totals; every size at most the capacity). Items of size 0 count as items: a non-empty
// list needs at least one disc. A list with a size below 0 (deal reads negative sizes) gets
// the sum bound of its signed sum from every function, the one bound that still holds. Pure
// functions, no output, deterministic. The arithmetic is exact for every capacity up to
// INT64_MAX: sums are kept in 128 bits.
#pragma once

#include <cstdint>

#include "time_budget.h"

// ceil(sum / capacity), and at least 1 for a non-empty list; 0 for an empty one. 1 for a
// capacity of 0 or less, on which only items of 0 or less fit, all on one disc.
uint32_t bound_l1(const int64_t* sizes, uint32_t count, int64_t capacity);

// The bound L2 of Martello and Toth: the largest, over every split K <= capacity / 2, of the
// discs the items above capacity - K and above capacity / 2 need on their own, plus those the
// items from K to capacity / 2 need beyond the room left beside the latter. Never below
// bound_l1. O(n log n); raises the ko_array errors when its working copy cannot be had.
uint32_t bound_l2(const int64_t* sizes, uint32_t count, int64_t capacity);

// The strongest bound the unit knows, never below bound_l2: the dual feasible functions of
// Fekete and Schepers and of Carlier, Clautiaux and Moukrim, and Martello and Toth's reduction
// with rounds of their L3, each within a fixed budget of steps, so that the cost stays
// O(n log n) plus a constant (a few hundred milliseconds at a million sizes). Raises the
// ko_array errors as bound_l2 does. When `time` ends first, the bound of what was done (at
// least bound_l1).
uint32_t best_lower_bound(const int64_t* sizes, uint32_t count, int64_t capacity,
                          const time_budget& time = time_budget());

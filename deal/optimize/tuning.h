// The optimizing mode's tuning constants in one place: which lists get which search, with how
// many steps, in how many rounds, and how time is kept under a limit.
#pragma once

#include <cstdint>

#include "solvers/cover_relaxation.h"
#include "solvers/exact_cover.h"

// Seeded jobs of one round. Their number is fixed, never the thread count, so that the result
// does not depend on it.
constexpr uint32_t round_jobs = 8;
// A list up to this size is searched whole by every job; a larger one in parts.
constexpr uint32_t whole_list_discs = 1024;
constexpr uint32_t whole_list_items = 8192;
constexpr uint32_t part_discs = 256;
constexpr uint32_t part_items = 4096;
// A part whose discs cannot spare one gathers this share of their room onto one of them; rounds
// in a row that only gathered room go on without a time limit up to most_gather_rounds.
constexpr int64_t gather_share[2] = {3, 4};
constexpr uint32_t most_gather_rounds = 32;
// Lists up to this many groups also get a minimum-slack packing, whose search costs more.
constexpr uint32_t most_slack_items = 20000;
// Lists up to this size are also packed onto the bound's discs by a search that goes back on
// its choices, for lists that leave the discs little or no room to spare.
// Rounds of seeded searches, each round's steps four times the last's; the first search of the
// first round takes the heaviest sets first throughout. With a time limit they may take half of
// the time left when they begin, so that the disc reduction always gets the rest.
constexpr uint32_t most_fill_items = 4000;
constexpr uint64_t fill_steps = 250000;
constexpr uint32_t fill_rounds = 3;
// Lists whose total fills the bound's discs exactly are then packed as an exact cover, in
// rounds of seeded searches of these steps, four times more each round.
constexpr uint64_t cover_steps = 1000000;
// The same without the sets of five: their steps also bound the second cover and the fill of
// the groups it leaves, which needs more. Each such search lists the sets of the groups its
// cover leaves (about 0.4 MB on 500 pieces of DVDs), so only two of them run at a time: the
// mode's memory stays within twice the search's.
constexpr uint64_t two_level_steps = 16000000;
constexpr uint32_t two_level_threads = 2;
constexpr uint64_t listing_steps = 200000000;  // 1.8 s on 1,002 pieces of DVDs
// Sets of up to three a group the listing keeps: quarter triplets of 402 on discs of 10,000
// have about ten (the cover solves them in a second); the dives' finish keeps eight, as more
// costs each dive more time than it settles.
constexpr uint32_t cover_sets_per_group = 32;
constexpr uint32_t cover_rounds = 2;
// The cover may take four fifths of the time left: on the lists it is for, the disc reduction
// after it seldom finds a packing it missed.
constexpr int32_t cover_share[2] = {4, 5};
// The jobs of a round take the orders in turn: each settles lists the others do not.
constexpr uint32_t cover_order_count = 4;
constexpr cover_order cover_orders[cover_order_count] = {
    cover_order::linked, cover_order::fewest_beside, cover_order::look_ahead, cover_order::belief};
// On lists short enough for it, the last job of a round of the first pass searches by the
// relaxation of the cover instead (cover_relaxation.h), with the same steps: it settles in a
// second lists of a few groups a disc that Algorithm X does not in a minute.
constexpr uint32_t relaxation_cover_job = round_jobs - 1;
// Lists that leave room on the bound's discs go to the cover only where that room is at most
// this part of their lightest group.
constexpr int64_t most_room_part = 1024;
// Lists of up to this many groups get the bound of the linear relaxation, of this much work
// (five to nine seconds on 500 to 1,000 groups) and within a third of the time left.
constexpr uint32_t most_lp_items = 20000;
constexpr uint64_t lp_work = 24000000000ull;
constexpr uint32_t lp_sizes = 512;  // sizes kept apart: their dense inverse takes 2 MB
// Lists of up to this many groups are then packed by dives into the relaxation (on the rows of
// its bound), first of the searches and within a quarter of the time left: its solution of this
// much more work after the bound's, then rounds of seeded dives from it of this much work each,
// four times more each round. Only lists of up to dive_rows rows: the column generation's long tail
// of pivots on more (tens of seconds at 400) would take the time of the searches after it.
constexpr uint32_t most_dive_items = most_lp_items;
constexpr uint32_t dive_rows = 256;
// The groups above a sixteenth of a disc a dive leaves to the fill that finishes it, by job: on
// lists of a few groups a disc the fill settles about a hundred well, and which number settles
// a list varies.
constexpr uint32_t dive_finishes = 4;
constexpr uint32_t dive_finish[dive_finishes] = {90, 60, 120, 40};
constexpr uint64_t dive_root_work = 16000000000ull;
constexpr uint64_t dive_work = 1000000000ull;
constexpr uint32_t dive_rounds = 3;
// Lists up to this size are also packed onto one disc fewer than their packing by the search
// that lets discs overfill, in rounds of seeded searches of these steps, four times more each
// round, disc after disc while it succeeds. With a time limit they may take half of the time
// left when they begin.
constexpr uint32_t most_overfill_items = 20000;
constexpr uint64_t overfill_steps = 1000000000;  // a few seconds on 1,000 groups
constexpr uint32_t overfill_rounds = 2;
// Without a time limit: rounds in a row without a disc saved before the mode has nothing left
// to try. Each such round gives its jobs twice the moves of the one before; with a limit the
// rounds go on until it is up, the moves doubling no further than most_idle_rounds times.
constexpr uint32_t most_idle_rounds = 4;
// Moves of one job in a round without an idle round before: about the same work, whatever the
// number of discs a job sees.
constexpr uint64_t round_work = 4000000;
constexpr uint64_t least_moves = 20000;
constexpr uint64_t most_moves = 50000;  // a short list has few ways to try
// Making the discs of the packing kept, about this many nanoseconds a group (20 ms at a million
// groups); under a time limit the searches leave that much of it.
constexpr uint64_t discs_time_ns = 20;

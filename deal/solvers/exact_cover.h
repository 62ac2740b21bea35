// Packing a list whose total fills its discs exactly, or leaves them less room in all than its
// lightest group takes, as an exact cover: every set of one to five groups that fills a disc to
// within that room is listed once (the larger ones by meeting pairs of groups in the middle),
// and Knuth's Algorithm X on dancing links picks sets that hold every group once, always
// settling first the group that the fewest sets hold. Groups in no such set, those of discs
// that take six groups or more, are left to the search that goes back on its choices
// (exact_fill.h), which packs what the chosen sets leave. The sets of five may be left out of
// the listing: the groups in no listed set are then listed again on their own, with their sets
// of up to five, and covered before the fill takes the rest (on long lists of large capacities
// many sets of five fill a disc by chance, and a group of a disc of six in one of them could
// only be covered by it). Where no cover holds every listed group, the search tries again
// leaving up to 1, 2, 4, ... of them to the fill: a chance set may hold the only listed set of
// a group of a larger disc. Bounded by counts of steps, so that the same list always gives the
// same answer.
#pragma once

#include <cstdint>

#include "solvers/greedy_packings.h"
#include "time_budget.h"

// The sets that fill a disc exactly, listed once for every search of the same list.
struct fill_sets {
    ko_value_array<uint32_t> order;  // group indices, lightest first (ties by index)
    ko_value_array<int64_t> size;    // their sizes
    // Set s holds set_items[set_start[s]] up to, not including, set_items[set_start[s + 1]].
    ko_value_array<uint32_t> set_start;
    ko_value_array<uint32_t> set_items;  // positions in `order`, rising within a set
    ko_value_array<uint32_t> set_of;     // for each of set_items, its set
    // 5, or 4 when the sets of five were left out, or 3 when the sets of four and five were
    // too many to list: the groups a cover leaves are then covered again by the sets of up to
    // five among them alone, before the fill packs what is left.
    uint32_t most_in_set = 5;
    // The room the list leaves on its discs: a set fills a disc when it leaves no more of it.
    int64_t room = 0;
};

struct fill_set_listing {
    const int64_t* sizes;
    uint32_t count;
    int64_t capacity;
    uint32_t discs;
    uint64_t step_limit;  // the listing gives up after these steps
    time_budget time;     // ends the listing early
    // 4 leaves the sets of five out: on lists of large capacities, chance sets of five that
    // fill a disc are many and hold groups of the discs of six, which a cover must not take.
    uint32_t most_in_set = 5;
    // Lists with more sets of up to three than this many a group are left to other methods
    // (small capacities give so many exact fills that those find one at once); a search with
    // the time for it, as the mode's own cover, may take more.
    uint32_t most_sets_per_group = 8;
};

// Lists the sets of a list whose total fills `discs` discs to within less room than its
// lightest group (so a disc that leaves no more than that room is full). False when it is not,
// when the list is too long or has too many sets of up to three for the method, or when the
// steps or the clock ran out; with too many sets of four and five, only those of up to three.
bool list_fill_sets(const fill_set_listing& listing, fill_sets& out);

// The entries of set_items that hold each group, group after group: group g's are
// entries[start[g]] up to, not including, entries[start[g + 1]], in the order listed.
struct group_entries {
    ko_value_array<uint32_t> start;
    ko_value_array<uint32_t> entries;
};

void index_group_entries(const fill_sets& sets, group_entries& out);

// Leaves the sets of five out of a listing of sets of up to five, in place, as if it had been
// listed without them.
void drop_sets_of_five(fill_sets& sets);

// The order in which the search tries the sets of a group (see exact_cover.cpp): as linked; or
// those that take the fewest other sets out first, counted as the sets of their other groups,
// or exactly by looking one choice ahead; or the likeliest to be in a cover first, by the
// beliefs of cover_beliefs.h, drawn once for the search. Each settles lists the others do not
// in the same time.
enum class cover_order : uint8_t { linked, fewest_beside, look_ahead, belief };

struct exact_cover_job {
    const fill_sets* sets;
    int64_t capacity;
    uint32_t discs;       // the packing sought uses exactly these discs
    uint64_t step_limit;  // the search gives up after these steps
    uint64_t seed;        // 0: the sets in the order listed; else in an order drawn from it
    time_budget time;     // ends the search early
    // Groups of the listed sets a cover may leave to the fill, when none covers them all.
    uint32_t most_left = 16;
    cover_order order = cover_order::linked;
};

// True when it found a packing on job.discs discs (written to `out`, by group index); false
// when the sets listed and the fill of the groups in none of them give none, or the steps or
// the clock ran out first. Raises the ko_array errors when storage runs out.
bool exact_cover_packing(const exact_cover_job& job, working_packing& out);

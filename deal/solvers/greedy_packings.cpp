#include "solvers/greedy_packings.h"

#include <algorithm>

#include "first_fit_tree.h"
#include "timed_sort.h"

namespace {

// Minimum bin slack (Gupta and Ho; Fleszar and Hindi): each disc in turn gets the heaviest
// group left and the set of the others that leaves the least room, found by a search over
// the groups heaviest first that stops at an exact fill or after `step_limit` steps. Where
// sizes fill discs exactly this finds the fills that first fit decreasing misses.
class slack_search {
  public:
    slack_search(const int64_t* sizes, int64_t capacity, const time_budget& time)
        : sizes(sizes), capacity(capacity), time(time) {}

    // Packs `left` (heaviest first) onto discs numbered from `first_disc`; returns the count.
    // False when the clock ended the packing first: `out` is then no packing.
    bool pack(ko_value_array<uint32_t>& left, uint32_t first_disc, working_packing& out) {
        uint32_t discs = 0;
        while (left.count() > 0) {
            // A disc's search is bounded by its steps, a whole packing of a long list is not.
            if (time.ended())
                return false;
            chosen.clear();
            best.clear();
            best.append(0);
            best_room = capacity - sizes[left[0]];
            steps = step_limit;
            // Deeper by one group at a time, so that an exact fill of few groups is found
            // before the steps go into long sets of the heaviest groups.
            const int64_t room = best_room;
            for (depth = 0; depth < left.count() && best_room != 0 && steps != 0; ++depth)
                search(left, 1, room);
            out.disc_of[left[0]] = first_disc + discs;
            ko_value_array<uint8_t> taken;
            taken.fill(0, left.count());
            taken[0] = 1;
            for (uint32_t k = 1; k < best.count(); ++k) {
                taken[best[k]] = 1;
                out.disc_of[left[best[k]]] = first_disc + discs;
            }
            ko_value_array<uint32_t> rest;
            for (uint32_t k = 0; k < left.count(); ++k)
                if (taken[k] == 0)
                    rest.append(left[k]);
            left = rest;
            ++discs;
        }
        out.discs = first_disc + discs;
        return true;
    }

  private:
    // Steps of the search for one disc: each node and each finger move costs one.
    static constexpr uint32_t step_limit = 200000;
    static constexpr uint32_t none_left = 0xFFFFFFFF;

    // The first position from `from` on whose size is at most `room`.
    uint32_t first_within(const ko_value_array<uint32_t>& left, uint32_t from, int64_t room) const {
        return first_position_past(from, left.count(),
                                   [&](uint32_t k) { return sizes[left[k]] > room; });
    }

    void keep_if_better(int64_t room, uint32_t extra_a, uint32_t extra_b) {
        if (room >= best_room)
            return;
        best_room = room;
        best.clear();
        best.append(0);
        for (uint32_t k = 0; k < chosen.count(); ++k) best.append(chosen[k]);
        if (extra_a != none_left)
            best.append(extra_a);
        if (extra_b != none_left)
            best.append(extra_b);
    }

    // The one or two groups from `from` on that fill `room` best: the largest single that
    // fits, and the best pair by two fingers over the sizes, heaviest first.
    void complete(const ko_value_array<uint32_t>& left, uint32_t from, int64_t room) {
        uint32_t lo = first_within(left, from, room);
        if (lo >= left.count())
            return;
        keep_if_better(room - sizes[left[lo]], lo, none_left);
        uint32_t hi = left.count() - 1;
        while (lo < hi && best_room != 0 && steps != 0) {
            --steps;
            // Both fit the room alone; their sum is compared without forming it, which could
            // pass the 64-bit range near the largest capacity.
            const int64_t beside = room - sizes[left[hi]];
            if (sizes[left[lo]] > beside) {
                ++lo;
            } else {
                keep_if_better(beside - sizes[left[lo]], lo, hi);
                --hi;
            }
        }
    }

    void search(const ko_value_array<uint32_t>& left, uint32_t from, int64_t room) {
        keep_if_better(room, none_left, none_left);
        complete(left, from, room);
        if (chosen.count() >= depth)
            return;
        int64_t last = -1;
        for (uint32_t k = first_within(left, from, room); k < left.count(); ++k) {
            if (best_room == 0 || steps == 0)
                return;
            const int64_t size = sizes[left[k]];
            if (size == last)
                continue;  // an equal size at the same depth gives the same fills
            last = size;
            --steps;
            chosen.append(k);
            search(left, k + 1, room - size);
            chosen.remove_at(chosen.count() - 1);
        }
    }

    const int64_t* sizes;
    int64_t capacity;
    time_budget time;
    ko_value_array<uint32_t> chosen;
    ko_value_array<uint32_t> best;  // 0 (the heaviest group) and the positions chosen with it
    int64_t best_room = 0;
    uint32_t steps = 0;
    uint32_t depth = 0;  // most groups chosen besides the heaviest and the completion
};

// First fit over the items in `order`, with a tree of the discs' totals so that each item
// finds the lowest disc with room in one descent; n discs are always enough.
// False when `time` ended it first (read every few thousand items).
bool first_fit_over(const int64_t* sizes, const ko_value_array<uint32_t>& order, int64_t capacity,
                    working_packing& out, const time_budget& time = time_budget()) {
    const uint32_t n = order.count();
    out.disc_of.fill(0, n);
    out.discs = 0;
    first_fit_tree totals;
    totals.open_empty(n);
    for (uint32_t j = 0; j < n; ++j) {
        if (j % 65536 == 65535 && time.ended())
            return false;
        const uint32_t item = order[j];
        const uint32_t d = totals.first_at_most(capacity - sizes[item]);
        if (d + 1 > out.discs)
            out.discs = d + 1;
        out.disc_of[item] = d;
        totals.set(d, totals.total_at(d) + sizes[item]);
    }
    return true;
}

}  // namespace

void first_fit_in_order(const int64_t* sizes, uint32_t n, int64_t capacity, working_packing& out) {
    ko_value_array<uint32_t> order;
    order.fill_counting(n);
    first_fit_over(sizes, order, capacity, out);
}

bool first_fit_decreasing(const int64_t* sizes, uint32_t n, int64_t capacity, working_packing& out,
                          const time_budget& time) {
    if (time.ended())
        return false;
    ko_value_array<uint32_t> order;
    order.fill_counting(n);
    if (n > 1 && !sort_within(&order[0], n, heavier_first{sizes}, time))
        return false;
    return first_fit_over(sizes, order, capacity, out, time);
}

bool minimum_bin_slack(const int64_t* sizes, uint32_t n, int64_t capacity, const time_budget& time,
                       working_packing& out) {
    ko_value_array<uint32_t> left;
    left.fill_counting(n);
    out.disc_of.fill(0, n);
    out.discs = 0;
    if (n == 0)
        return true;
    sort_heaviest_first(sizes, &left[0], n);
    slack_search search(sizes, capacity, time);
    return search.pack(left, 0, out);
}

#include "solvers/exact_fill.h"

#include <algorithm>

#include "ko_wide.h"
#include "splitmix64.h"

namespace {

class filler {
  public:
    explicit filler(const exact_fill_job& job)
        : job(job), steps(job.step_limit, job.time), draws(job.seed) {
        const uint32_t n = job.count;
        for (uint32_t i = 0; i < n; ++i) {
            order.append(i);
            used.append(0);
            disc_at.append(none);
        }
        if (n > 0)
            sort_heaviest_first(job.sizes, &order[0], n);
        for (uint32_t k = 0; k < n; ++k) size.append(job.sizes[order[k]]);
    }

    bool run(working_packing& out, working_packing& nearest) {
        nearest.disc_of.clear();
        nearest.discs = 0;
        ko_wide total = 0;
        for (uint32_t k = 0; k < size.count(); ++k) total += size[k];
        const ko_wide room = ko_wide(job.discs) * job.capacity;
        if (total > room)
            return false;
        left = tail = size.count();
        if (!next_disc(room - total)) {
            if (deepest_count > 0)
                complete_nearest(nearest);
            return false;
        }
        out.disc_of.fill(0, job.count);
        for (uint32_t k = 0; k < size.count(); ++k) out.disc_of[order[k]] = disc_at[k];
        out.discs = discs_made;
        return true;
    }

  private:
    // The most discs the search ever filled, with the groups left by first fit heaviest first
    // on discs of their own after them.
    void complete_nearest(working_packing& nearest) const {
        ko_value_array<int64_t> rest;
        for (uint32_t k = 0; k < size.count(); ++k)
            if (deepest[k] == none)
                rest.append(size[k]);
        working_packing packed;
        if (rest.count() > 0)
            first_fit_in_order(&rest[0], rest.count(), job.capacity, packed);
        nearest.disc_of.fill(0, job.count);
        uint32_t r = 0;
        for (uint32_t k = 0; k < size.count(); ++k)
            nearest.disc_of[order[k]] =
                deepest[k] != none ? deepest[k] : deepest_count + packed.disc_of[r++];
        nearest.discs = deepest_count + packed.discs;
    }

    // Opens a disc with the heaviest group left and tries the sets that close it, those of the
    // fewest groups first; or ends the search when no group is left.
    bool next_disc(ko_wide spare) {
        if (left == 0)
            return true;
        if (discs_made == job.discs || !steps.take())
            return false;
        uint32_t first = 0;
        while (used[first]) ++first;
        take(first);
        const int64_t room = job.capacity - size[first];
        const int64_t least = smallest_left();
        for (uint32_t more = 0; more <= left && !steps.spent(); ++more) {
            if (more > 0 && ko_wide(more) * least > room)
                break;
            if (add_exactly(first + 1, room, spare, more, true))
                return true;
        }
        give_back(first);
        return false;
    }

    // Adds exactly `more` groups from position `from` on to the open disc, whose free room is
    // `room`, and closes it when its room is then within what may still be spared; the fullest
    // sets first. With a seed, the first group added is tried from a place drawn in the sizes
    // that fit, so that searches of different seeds go down different branches first.
    bool add_exactly(uint32_t from, int64_t room, ko_wide spare, uint32_t more, bool opening) {
        if (more == 0) {
            if (ko_wide(room) > spare)
                return false;
            ++discs_made;
            if (discs_made > deepest_count) {
                deepest_count = discs_made;
                deepest = disc_at;
            }
            if (next_disc(spare - room))
                return true;
            --discs_made;
            return false;
        }
        const uint32_t lo = first_within(from, room), n = size.count();
        uint32_t start = lo;
        if (opening && job.seed != 0 && lo < n)
            start = lo + draws.below(n - lo);
        if (over_range(start, n, room, spare, more))
            return true;
        if (steps.spent())
            return false;
        return start > lo && over_range(lo, start, room, spare, more);
    }

    // The sets whose heaviest group is at a position from `from` to `to` - 1.
    bool over_range(uint32_t from, uint32_t to, int64_t room, ko_wide spare, uint32_t more) {
        const int64_t least = smallest_left();
        int64_t last = -1;
        for (uint32_t k = from; k < to; ++k) {
            if (used[k] || size[k] == last)
                continue;  // an equal size in the same place gives the same fills
            const int64_t after = room - size[k];
            // The groups still to add are none heavier than this one, and the sizes only get
            // lighter from here: once they cannot fill the room, no later one does.
            if (ko_wide(after) - spare > ko_wide(more - 1) * size[k])
                break;
            if (ko_wide(after) < ko_wide(more - 1) * least)
                continue;
            last = size[k];
            if (!steps.take())
                return false;
            take(k);
            if (add_exactly(k + 1, after, spare, more - 1, false))
                return true;
            give_back(k);
            if (steps.spent())
                return false;
        }
        return false;
    }

    void take(uint32_t k) {
        used[k] = 1;
        disc_at[k] = discs_made;
        --left;
        while (tail > 0 && used[tail - 1]) --tail;
    }
    void give_back(uint32_t k) {
        used[k] = 0;
        disc_at[k] = none;
        ++left;
        tail = std::max(tail, k + 1);
    }

    int64_t smallest_left() const { return tail == 0 ? 0 : size[tail - 1]; }

    // The first position from `from` on whose size is within `room`.
    uint32_t first_within(uint32_t from, int64_t room) const {
        return first_position_past(from, size.count(), [&](uint32_t k) { return size[k] > room; });
    }

    const exact_fill_job& job;
    ko_value_array<uint32_t> order;  // group indices, heaviest first
    ko_value_array<int64_t> size;    // their sizes
    ko_value_array<uint8_t> used;
    ko_value_array<uint32_t> disc_at;
    uint32_t left = 0;
    uint32_t tail = 0;  // one past the last position not used
    uint32_t discs_made = 0;
    ko_value_array<uint32_t> deepest;  // disc_at when the most discs were filled
    uint32_t deepest_count = 0;
    step_budget steps;
    splitmix64 draws;  // the same seed, the same branches on every platform
};

}  // namespace

bool exact_fill_packing(const exact_fill_job& job, working_packing& out, working_packing& nearest) {
    nearest.disc_of.clear();
    nearest.discs = 0;
    if (job.count == 0 || job.capacity <= 0)
        return false;
    filler f(job);
    return f.run(out, nearest);
}

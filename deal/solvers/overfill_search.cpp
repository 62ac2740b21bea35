#include "solvers/overfill_search.h"

#include <algorithm>

#include "ko_wide.h"
#include "splitmix64.h"

namespace {

// An exchange weighs up to most_weighed groups of each disc, and moves up to most_moved of them
// each way (crowded_moved from a disc of more than crowded_groups such groups), so that a move
// weighs at most a few thousand exchanges with each disc.
constexpr uint32_t most_weighed = 12;
constexpr uint32_t most_moved = 3;
constexpr uint32_t crowded_groups = 8;
constexpr uint32_t crowded_moved = 2;
// A group moved stays where it went for least_tenure moves and up to tenure_spread - 1 more:
// longer tenures (5 to 14) stall on lists of small capacities, shorter ones (1 or 2) cycle.
constexpr uint32_t least_tenure = 2;
constexpr uint32_t tenure_spread = 4;
// A move weighs every other disc of a packing of up to most_partners discs, else that many
// drawn at random, so that a move of a long list costs no more than one of a short list.
constexpr uint32_t most_partners = 256;
// Moves between readings of the clock: one, as a move of a long list weighs hundreds of
// exchanges.
constexpr uint64_t clock_moves = 1;

// Groups one side of an exchange gives: their total, and their positions in the disc's list.
struct subset {
    int64_t total;
    uint32_t positions;
};

struct disc_groups {
    ko_value_array<uint32_t> items;
};

class overfill_searcher {
  public:
    explicit overfill_searcher(const overfill_job& job) : job(job), draws(job.seed) {}

    bool run(working_packing& out) {
        const uint32_t n = job.count;
        if (n == 0) {
            out.disc_of.clear();
            out.discs = 0;
            return true;
        }
        ko_wide total = 0;
        for (uint32_t i = 0; i < n; ++i) total += job.sizes[i];
        if (job.discs == 0 || total > ko_wide(job.discs) * job.capacity)
            return false;
        start();
        int64_t cost = 0;
        for (uint32_t d = 0; d < job.discs; ++d) cost += overfill(load[d]);
        uint64_t steps = 0;
        for (uint64_t move = 1; cost > 0; ++move) {
            if (steps > job.step_limit)
                return false;
            if (move % clock_moves == 0 && job.time.ended())
                return false;
            overfilled.clear();
            for (uint32_t d = 0; d < job.discs; ++d)
                if (load[d] > job.capacity)
                    overfilled.append(d);
            const uint32_t a = overfilled[draws.below(overfilled.count())];
            list_subsets(a, move, from_a);
            const int64_t a_over = overfill(load[a]);
            int64_t best = 0;
            uint32_t best_b = none, best_x = 0, best_y = 0, ties = 0;
            const bool drawn = job.discs > most_partners;
            for (uint32_t k = 0; k < (drawn ? most_partners : job.discs); ++k) {
                const uint32_t b = drawn ? draws.below(job.discs) : k;
                if (b == a)
                    continue;
                list_subsets(b, move, from_b);
                steps += uint64_t(from_a.count()) * from_b.count();
                const int64_t before = a_over + overfill(load[b]);
                for (uint32_t x = 0; x < from_a.count(); ++x) {
                    const int64_t gives = from_a[x].total;
                    const bool none_given = from_a[x].positions == 0;
                    for (uint32_t y = 0; y < from_b.count(); ++y) {
                        if (none_given && from_b[y].positions == 0)
                            continue;
                        const int64_t takes = from_b[y].total;
                        const int64_t change = overfill(load[a] - gives + takes) +
                                               overfill(load[b] + gives - takes) - before;
                        if (best_b == none || change < best) {
                            best = change;
                            ties = 1;
                        } else if (change != best || draws.below(++ties) != 0) {
                            continue;
                        }
                        best_b = b;
                        best_x = from_a[x].positions;
                        best_y = from_b[y].positions;
                    }
                }
            }
            if (best_b == none)
                continue;  // no group of these discs is free to move: the tenures run out
            exchange(a, best_b, best_x, best_y, move);
            cost += best;
        }
        compact(out);
        return true;
    }

  private:
    int64_t overfill(int64_t total) const {
        return total > job.capacity ? total - job.capacity : 0;
    }

    // Best fit heaviest first: each group onto the fullest disc it fits, else onto the least
    // full one, the lowest of equals either way. The discs are kept in order of load (equal
    // loads the highest number first), where both are found by halving: a scan of every disc
    // for every group took most of a second on 20,000 groups, past a short time limit.
    void start() {
        const uint32_t n = job.count;
        const int64_t* s = job.sizes;
        ko_value_array<uint32_t> order;
        for (uint32_t i = 0; i < n; ++i) {
            order.append(i);
            held_until.append(0);
        }
        sort_heaviest_first(s, &order[0], n);
        discs.resize(job.discs);
        load.fill(0, job.discs);
        ko_value_array<uint32_t> by_load;
        for (uint32_t d = job.discs; d > 0; --d) by_load.append(d - 1);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = order[k];
            uint32_t at = last_at_most(by_load, job.capacity - s[i]);
            if (at == none)
                at = last_at_most(by_load, load[by_load[0]]);
            const uint32_t to = by_load[at];
            discs[to].items.append(i);
            load[to] += s[i];
            move_up(by_load, at);
        }
    }

    // The last position in `by_load` of a disc loaded at most `most`; none where there is none.
    uint32_t last_at_most(const ko_value_array<uint32_t>& by_load, int64_t most) const {
        uint32_t low = 0, high = by_load.count();
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (load[by_load[middle]] <= most)
                low = middle + 1;
            else
                high = middle;
        }
        return low == 0 ? none : low - 1;
    }

    // The disc at position `at` of `by_load` has grown: it moves up past those now below it.
    void move_up(ko_value_array<uint32_t>& by_load, uint32_t at) const {
        const uint32_t d = by_load[at];
        for (; at + 1 < by_load.count() && loaded_below(by_load[at + 1], d); ++at)
            by_load[at] = by_load[at + 1];
        by_load[at] = d;
    }

    bool loaded_below(uint32_t a, uint32_t b) const {
        return load[a] != load[b] ? load[a] < load[b] : a > b;
    }

    // Every set of the disc's groups free to move that one side of an exchange may give,
    // the empty set first.
    void list_subsets(uint32_t disc, uint64_t move, ko_value_array<subset>& out) {
        const ko_value_array<uint32_t>& items = discs[disc].items;
        free_count = 0;
        for (uint32_t k = 0; k < items.count() && k < 32 && free_count < most_weighed; ++k) {
            if (held_until[items[k]] > move)
                continue;
            free_position[free_count] = k;
            free_size[free_count] = job.sizes[items[k]];
            ++free_count;
        }
        out.clear();
        add_subsets(0, free_count > crowded_groups ? crowded_moved : most_moved, 0, 0, out);
    }

    void add_subsets(uint32_t from, uint32_t left, int64_t total, uint32_t positions,
                     ko_value_array<subset>& out) const {
        out.append(subset{total, positions});
        if (left == 0)
            return;
        for (uint32_t j = from; j < free_count; ++j)
            add_subsets(j + 1, left - 1, total + free_size[j], positions | 1u << free_position[j],
                        out);
    }

    // Disc a gives the groups at positions `given` to disc b, which gives those at `taken`.
    void exchange(uint32_t a, uint32_t b, uint32_t given, uint32_t taken, uint64_t move) {
        const uint64_t until = move + least_tenure + draws.below(tenure_spread);
        kept_a.clear();
        kept_b.clear();
        hand_over(a, b, given, until, kept_a, kept_b);
        hand_over(b, a, taken, until, kept_b, kept_a);
        discs[a].items.clear();
        for (uint32_t k = 0; k < kept_a.count(); ++k) discs[a].items.append(kept_a[k]);
        discs[b].items.clear();
        for (uint32_t k = 0; k < kept_b.count(); ++k) discs[b].items.append(kept_b[k]);
    }

    // The groups of disc `from` at positions `moving` go to `goes` and the disc `to`, held there
    // until `until`; the others to `stays`.
    void hand_over(uint32_t from, uint32_t to, uint32_t moving, uint64_t until,
                   ko_value_array<uint32_t>& stays, ko_value_array<uint32_t>& goes) {
        const ko_value_array<uint32_t>& items = discs[from].items;
        for (uint32_t k = 0; k < items.count(); ++k) {
            const uint32_t i = items[k];
            if (k < 32 && (moving >> k & 1) != 0) {
                goes.append(i);
                held_until[i] = until;
                load[from] -= job.sizes[i];
                load[to] += job.sizes[i];
            } else {
                stays.append(i);
            }
        }
    }

    // The packing found, its empty discs left out.
    void compact(working_packing& out) const {
        out.disc_of.fill(0, job.count);
        out.discs = 0;
        for (uint32_t d = 0; d < job.discs; ++d) {
            const ko_value_array<uint32_t>& items = discs[d].items;
            if (items.count() == 0)
                continue;
            for (uint32_t k = 0; k < items.count(); ++k) out.disc_of[items[k]] = out.discs;
            ++out.discs;
        }
    }

    const overfill_job& job;
    splitmix64 draws;
    ko_array<disc_groups> discs;
    ko_value_array<int64_t> load;
    ko_value_array<uint64_t> held_until;  // the move from which a group may move again
    ko_value_array<uint32_t> overfilled;
    ko_value_array<subset> from_a, from_b;
    ko_value_array<uint32_t> kept_a, kept_b;
    uint32_t free_position[most_weighed] = {};
    int64_t free_size[most_weighed] = {};
    uint32_t free_count = 0;
};

}  // namespace

bool overfill_packing(const overfill_job& job, working_packing& out) {
    overfill_searcher searcher(job);
    return searcher.run(out);
}

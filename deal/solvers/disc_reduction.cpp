#include "solvers/disc_reduction.h"

#include <algorithm>

#include "ko_wide.h"
#include "solvers/working_packing.h"
#include "splitmix64.h"

namespace {

// Sums of two sizes and differences of such sums leave the 64-bit range for capacities near
// its end, so they are taken in 128 bits.

struct bin {
    ko_value_array<uint32_t> items;
    int64_t load = 0;
};

// One or two held items that a move puts onto a disc.
struct in_set {
    uint64_t weight;
    uint32_t a;
    uint32_t b;  // `none` for a single item
};

void remove_value(ko_value_array<uint32_t>& list, uint32_t value) {
    for (uint32_t k = 0; k < list.count(); ++k) {
        if (list[k] == value) {
            list[k] = list[list.count() - 1];
            list.remove_at(list.count() - 1);
            return;
        }
    }
}

bool split_search(const int64_t* s, const uint32_t* order, const ko_wide* suffix, uint32_t n,
                  uint32_t i, ko_wide sum, ko_wide low, int64_t capacity, uint8_t* take,
                  uint32_t& nodes) {
    if (sum >= low)
        return true;
    if (i == n || nodes == 0 || sum + suffix[i] < low)
        return false;
    --nodes;
    if (sum + s[order[i]] <= capacity) {
        take[i] = 1;
        if (split_search(s, order, suffix, n, i + 1, sum + s[order[i]], low, capacity, take, nodes))
            return true;
        take[i] = 0;
    }
    // The heaviest item opens the first disc: leaving it out only mirrors the other half.
    if (i == 0)
        return false;
    return split_search(s, order, suffix, n, i + 1, sum, low, capacity, take, nodes);
}

// Held items, the discs they may go to, and the moves between them.
class reducer {
  public:
    reducer(const reduction_job& job, const ko_value_array<uint32_t>& disc_of, uint32_t discs)
        : job(job), draws(job.seed), best_count(discs) {
        bins.resize(discs);
        for (uint32_t i = 0; i < job.count; ++i) {
            bins[disc_of[i]].items.append(i);
            bins[disc_of[i]].load += job.sizes[i];
            frozen_until.append(0);
        }
    }

    // Lowers the disc count one at a time while the budget and the clock allow.
    uint32_t run(ko_value_array<uint32_t>& disc_of, bool& timed_out) {
        while (bins.count() > job.floor && bins.count() > 1 && !out_of_moves) {
            if (!reach(bins.count() - 1))
                break;
            for (uint32_t d = 0; d < bins.count(); ++d) {
                for (uint32_t k = 0; k < bins[d].items.count(); ++k) disc_of[bins[d].items[k]] = d;
            }
            best_count = bins.count();
        }
        timed_out = clock_ended;
        return best_count;
    }

  private:
    // From a packing on target + 1 discs to one on `target`; false when the budget or the clock
    // ran out first (the working discs are then no packing and are not used again).
    bool reach(uint32_t target) {
        take_apart(bins.count() < 3 ? bins.count() : 3);
        // Taking apart three discs of target + 1 leaves the held items two discs to fill.
        const uint32_t spare = target - bins.count();
        for (;;) {
            if (held_fit(spare))
                return true;
            if (moves >= job.move_budget) {
                out_of_moves = true;
                return false;
            }
            if ((moves & 15) == 0 && job.time.ended()) {
                clock_ended = out_of_moves = true;
                return false;
            }
            ++moves;
            make_move();
            if (moves % descent_interval == 0)
                descend();
        }
    }

    // Holds the items of `k` discs drawn from the 2k emptiest.
    void take_apart(uint32_t k) {
        ko_value_array<uint32_t> order;
        order.fill_counting(bins.count());
        uint32_t* o = &order[0];
        std::sort(o, o + order.count(), [this](uint32_t a, uint32_t b) {
            return bins[a].load != bins[b].load ? bins[a].load < bins[b].load : a < b;
        });
        uint32_t pool = 2 * k < order.count() ? 2 * k : order.count();
        for (uint32_t j = 0; j < k; ++j) std::swap(o[j], o[j + draws.below(pool - j)]);
        std::sort(o, o + k, [](uint32_t a, uint32_t b) { return a > b; });
        held.clear();
        held_weight = 0;
        for (uint32_t j = 0; j < k; ++j) {
            bin& b = bins[o[j]];
            for (uint32_t i = 0; i < b.items.count(); ++i) {
                held.append(b.items[i]);
                held_weight += job.sizes[b.items[i]];
            }
            bins.remove_at(o[j]);
        }
    }

    // Puts the held items onto at most `spare` new discs when they fit there; fewer when they
    // fit on fewer, so that no disc is ever left empty.
    bool held_fit(uint32_t spare) {
        if (held.count() == 0)
            return true;
        if (held_weight <= job.capacity) {
            if (spare == 0)
                return false;
            new_disc_of_held(nullptr, 1);
            return true;
        }
        if (spare < 2 || held_weight > ko_wide(2) * job.capacity)
            return false;
        if (!split_onto_two(job.sizes, held, job.capacity, 2000, split))
            return false;
        new_disc_of_held(&split[0], 1);
        new_disc_of_held(&split[0], 0);
        return true;
    }

    void new_disc_of_held(const uint8_t* marks, uint8_t mark) {
        bins.resize(bins.count() + 1);
        bin& b = bins[bins.count() - 1];
        for (uint32_t i = 0; i < held.count(); ++i) {
            if (marks == nullptr || marks[i] == mark) {
                b.items.append(held[i]);
                b.load += job.sizes[held[i]];
            }
        }
    }

    bool frozen(uint32_t item) const { return frozen_until[item] > moves; }

    // The held items that may move: each single, and each pair of the heaviest few, in two
    // lists, lightest first.
    void build_in_sets() {
        candidates.clear();
        for (uint32_t i = 0; i < held.count(); ++i)
            if (!frozen(held[i]))
                candidates.append(held[i]);
        singles.clear();
        pairs.clear();
        uint32_t n = candidates.count();
        if (n == 0)
            return;
        uint32_t* c = &candidates[0];
        std::sort(c, c + n, heavier_first{job.sizes});
        for (uint32_t x = n; x-- > 0;)
            singles.append(in_set{static_cast<uint64_t>(job.sizes[c[x]]), c[x], none});
        uint32_t kept = n < most_paired ? n : most_paired;
        for (uint32_t x = 0; x < kept; ++x) {
            uint64_t size_x = static_cast<uint64_t>(job.sizes[c[x]]);
            for (uint32_t y = x + 1; y < kept; ++y) {
                uint64_t pair_size = size_x + static_cast<uint64_t>(job.sizes[c[y]]);
                if (pair_size <= static_cast<uint64_t>(job.capacity))
                    pairs.append(in_set{pair_size, c[x], c[y]});
            }
        }
        if (pairs.count() == 0)
            return;
        in_set* s = &pairs[0];
        std::sort(s, s + pairs.count(), [](const in_set& a, const in_set& b) {
            if (a.weight != b.weight)
                return a.weight < b.weight;
            return a.a != b.a ? a.a < b.a : a.b < b.b;
        });
    }

    // The heaviest set of `list` that fits `room`, or none.
    static uint32_t heaviest_within(const ko_value_array<in_set>& list, int64_t room) {
        const uint32_t past = first_position_past(0, list.count(), [&](uint32_t k) {
            return list[k].weight <= static_cast<uint64_t>(room);
        });
        return past == 0 ? none : past - 1;
    }

    struct move {
        ko_wide gain;
        int32_t held_change;  // items the move adds to the held ones (negative: takes)
        uint32_t disc, out_a, out_b;
        in_set in;
    };

    // For each kind of in-set, the heaviest that fits the room left by taking out `a` and `b`.
    void consider(move& best, uint32_t d, int64_t room, uint32_t a, uint32_t b) const {
        const int64_t out = (a == none ? 0 : job.sizes[a]) + (b == none ? 0 : job.sizes[b]);
        const int32_t outs = (a == none ? 0 : 1) + (b == none ? 0 : 1);
        int32_t ins = 1;
        for (const ko_value_array<in_set>* list : {&singles, &pairs}) {
            uint32_t k = heaviest_within(*list, room);
            if (k != none) {
                // Of moves that take as much weight off the held items, the one that leaves
                // them the most items: many small held items fill the gaps of the discs best.
                const ko_wide gain = ko_wide((*list)[k].weight) - out;
                if (gain > best.gain || (gain == best.gain && outs - ins > best.held_change))
                    best = move{gain, outs - ins, d, a, b, (*list)[k]};
            }
            ++ins;
        }
    }

    // The best move over every disc, by the weight it takes off the held items (which may be
    // negative: the search then walks on rather than stopping at the first local best).
    void make_move() {
        build_in_sets();
        if (singles.count() == 0)
            return;
        move best{-(ko_wide(1) << 100), 0, none, none, none, in_set{0, none, none}};
        const uint32_t discs = bins.count();
        const uint32_t offset = discs == 0 ? 0 : draws.below(discs);
        for (uint32_t j = 0; j < discs; ++j) {
            uint32_t d = (offset + j) % discs;
            const bin& b = bins[d];
            int64_t room = job.capacity - b.load;
            consider(best, d, room, none, none);
            movable.clear();
            for (uint32_t i = 0; i < b.items.count(); ++i)
                if (!frozen(b.items[i]))
                    movable.append(b.items[i]);
            for (uint32_t x = 0; x < movable.count(); ++x) {
                int64_t size_x = job.sizes[movable[x]];
                consider(best, d, room + size_x, movable[x], none);
                if (movable.count() > most_paired_on_disc)
                    continue;
                for (uint32_t y = x + 1; y < movable.count(); ++y) {
                    int64_t pair_size = size_x + job.sizes[movable[y]];
                    consider(best, d, room + pair_size, movable[x], movable[y]);
                }
            }
        }
        if (best.disc != none)
            apply(best);
    }

    void apply(const move& m) {
        bin& b = bins[m.disc];
        // Moved items stay put for a while, longer the more items are held, so that the walk
        // does not undo its own last moves.
        const uint64_t tenure = 3 + draws.below(held.count() + 8);
        for (uint32_t out : {m.out_a, m.out_b}) {
            if (out == none)
                continue;
            remove_value(b.items, out);
            b.load -= job.sizes[out];
            held.append(out);
            held_weight += job.sizes[out];
            frozen_until[out] = moves + tenure;
        }
        const in_set& s = m.in;
        for (uint32_t in : {s.a, s.b}) {
            if (in == none)
                continue;
            remove_value(held, in);
            held_weight -= job.sizes[in];
            b.items.append(in);
            b.load += job.sizes[in];
            frozen_until[in] = moves + tenure;
        }
    }

    // Hill climbing with moves of any size: each disc in turn takes, from its own items and the
    // heaviest held ones, the set that fills it best.
    void descend() {
        const uint32_t discs = bins.count();
        const uint32_t offset = discs == 0 ? 0 : draws.below(discs);
        for (uint32_t j = 0; j < discs; ++j) refill(bins[(offset + j) % discs]);
    }

    void refill(bin& b) {
        pool = b.items;
        const uint32_t own = pool.count();
        candidates = held;
        uint32_t kept = candidates.count() < most_paired ? candidates.count() : most_paired;
        if (kept == 0 || own > most_refilled)
            return;
        uint32_t* c = &candidates[0];
        std::partial_sort(c, c + kept, c + candidates.count(), heavier_first{job.sizes});
        for (uint32_t k = 0; k < kept; ++k) pool.append(c[k]);
        uint32_t* p = &pool[0];
        std::sort(p, p + pool.count(), heavier_first{job.sizes});
        best_fill = b.load;
        best_set.clear();
        chosen_set.clear();
        fill_nodes = refill_nodes;
        fill_search(0, 0);
        if (best_set.count() == 0)
            return;  // no set fills the disc better
        for (uint32_t i = 0; i < b.items.count(); ++i) {
            held.append(b.items[i]);
            held_weight += job.sizes[b.items[i]];
        }
        b.items.clear();
        b.load = 0;
        for (uint32_t k = 0; k < best_set.count(); ++k) {
            uint32_t item = pool[best_set[k]];
            remove_value(held, item);
            held_weight -= job.sizes[item];
            b.items.append(item);
            b.load += job.sizes[item];
        }
    }

    void fill_search(uint32_t from, int64_t load) {
        if (load > best_fill) {
            best_fill = load;
            best_set = chosen_set;
        }
        for (uint32_t k = from; k < pool.count(); ++k) {
            if (best_fill == job.capacity || fill_nodes == 0)
                return;
            const int64_t size = job.sizes[pool[k]];
            if (size > job.capacity - load)
                continue;
            --fill_nodes;
            chosen_set.append(k);
            fill_search(k + 1, load + size);
            chosen_set.remove_at(chosen_set.count() - 1);
        }
    }

    static constexpr uint64_t descent_interval = 32;  // moves between two descents
    static constexpr uint32_t most_refilled = 16;     // a disc with more items is left as it is
    static constexpr uint32_t refill_nodes = 3000;
    static constexpr uint32_t most_paired = 40;          // held items that pairs are made of
    static constexpr uint32_t most_paired_on_disc = 24;  // a disc with more gives singles only

    const reduction_job& job;
    splitmix64 draws;
    ko_array<bin> bins;
    ko_value_array<uint32_t> held;
    ko_wide held_weight = 0;
    ko_value_array<uint64_t> frozen_until;
    ko_value_array<uint32_t> candidates;
    ko_value_array<in_set> singles;
    ko_value_array<in_set> pairs;

    ko_value_array<uint32_t> movable;
    ko_value_array<uint8_t> split;
    ko_value_array<uint32_t> pool;        // the items a disc is refilled from, heaviest first
    ko_value_array<uint32_t> chosen_set;  // positions in `pool`
    ko_value_array<uint32_t> best_set;
    int64_t best_fill = 0;
    uint32_t fill_nodes = 0;
    uint64_t moves = 0;
    uint32_t best_count;  // discs of the packing last written to disc_of
    bool out_of_moves = false;
    bool clock_ended = false;
};

}  // namespace

bool split_onto_two(const int64_t* sizes, const ko_value_array<uint32_t>& items, int64_t capacity,
                    uint32_t node_limit, ko_value_array<uint8_t>& first) {
    const uint32_t n = items.count();
    first.fill(0, n);
    ko_wide total = 0;
    for (uint32_t i = 0; i < n; ++i) total += sizes[items[i]];
    if (total > ko_wide(2) * capacity)
        return false;
    if (total <= capacity) {
        first.fill(1, n);
        return true;
    }
    ko_value_array<uint32_t> order;  // positions in `items`, heaviest first
    order.fill_counting(n);
    uint32_t* o = &order[0];
    std::sort(o, o + n, [&](uint32_t a, uint32_t b) {
        int64_t sa = sizes[items[a]], sb = sizes[items[b]];
        return sa != sb ? sa > sb : a < b;
    });
    ko_value_array<int64_t> s;  // sizes in that order
    for (uint32_t i = 0; i < n; ++i) s.append(sizes[items[o[i]]]);
    ko_value_array<ko_wide> suffix;
    suffix.fill(0, n + 1);
    for (uint32_t i = n; i-- > 0;) suffix[i] = suffix[i + 1] + s[i];
    ko_value_array<uint8_t> take;
    take.fill(0, n);
    ko_value_array<uint32_t> identity;
    identity.fill_counting(n);
    uint32_t nodes = node_limit;
    if (!split_search(&s[0], &identity[0], &suffix[0], n, 0, 0, total - capacity, capacity,
                      &take[0], nodes))
        return false;
    for (uint32_t i = 0; i < n; ++i) first[o[i]] = take[i];
    return true;
}

uint32_t reduce_disc_count(const reduction_job& job, ko_value_array<uint32_t>& disc_of,
                           uint32_t disc_count, bool& timed_out) {
    timed_out = false;
    if (disc_count <= job.floor || disc_count <= 1)
        return disc_count;
    reducer r(job, disc_of, disc_count);
    return r.run(disc_of, timed_out);
}

#include "solvers/exact_cover.h"

#include <algorithm>

#include "ko_wide.h"
#include "solvers/cover_beliefs.h"
#include "solvers/exact_fill.h"
#include "splitmix64.h"

namespace {

// Longer lists are left to the other methods. Lists with more pairs of groups than most_pairs
// get no sets of four or five.
constexpr uint32_t most_groups = 2000;
constexpr uint32_t most_pairs = 1u << 19;
// Steps the search through the groups left after a cover may take, each time it runs (when
// the cover's own steps left are fewer, those).
constexpr uint64_t leftover_steps = 16000000;

// Two groups by their positions in the rising sizes, low < high; 16 bits each, since a list
// has at most most_groups groups, to keep the pairs of a long list small.
struct pair_of {
    uint16_t low;
    uint16_t high;
};
static_assert(most_groups <= 65536, "positions of a pair fit 16 bits");

class set_lister {
  public:
    set_lister(const fill_set_listing& listing, fill_sets& out)
        : listing(listing),
          capacity(listing.capacity),
          room(out.room),
          steps(listing.step_limit, listing.time),
          out(out),
          size(out.size) {}

    // Every set of one to five groups whose sizes sum to the capacity less at most the room,
    // each once, its positions rising. False when there are too many or the steps ran out.
    bool list() {
        const uint32_t n = size.count();
        const int64_t c = capacity;
        uint32_t set[3];
        out.set_start.append(0);
        for (uint32_t i = 0; i < n; ++i) {
            if (fills(size[i], c) && !add_set(&i, 1))
                return false;
        }
        // Pairs and triples: the last group by a search in the rising sizes.
        for (uint32_t i = 0; i < n && ko_wide(size[i]) * 2 <= c; ++i) {
            if (!steps.take())
                return false;
            const int64_t t = c - size[i];
            for (uint32_t j = first_at_least(i + 1, t - room); j < n && size[j] <= t; ++j) {
                set[0] = i;
                set[1] = j;
                if (!add_set(set, 2))
                    return false;
            }
            for (uint32_t j = i + 1; j < n && ko_wide(size[j]) * 2 <= t; ++j) {
                if (!steps.take())
                    return false;
                const int64_t u = t - size[j];
                for (uint32_t k = first_at_least(j + 1, u - room); k < n && size[k] <= u; ++k) {
                    set[0] = i;
                    set[1] = j;
                    set[2] = k;
                    if (!add_set(set, 3))
                        return false;
                }
            }
        }
        // A list with more sets of four and five than the method keeps gets none of them: the
        // sets of up to three still cover what they can, and the groups they leave are covered
        // again on their own.
        const uint32_t sets_to_three = out.set_start.count();
        const uint32_t items_to_three = out.set_items.count();
        if (sets_of_four_and_five(n, c))
            return true;
        if (steps.spent())
            return false;
        while (out.set_start.count() > sets_to_three)
            out.set_start.remove_at(out.set_start.count() - 1);
        while (out.set_items.count() > items_to_three) {
            out.set_items.remove_at(out.set_items.count() - 1);
            out.set_of.remove_at(out.set_of.count() - 1);
        }
        out.most_in_set = 3;
        return true;
    }

  private:
    // Sets of four and five: two pairs that meet in the middle, the second pair's groups after
    // the first's, and for five a lighter group before both. Lists with more pairs than the
    // method keeps get no such sets. False when there are too many or the steps ran out.
    bool sets_of_four_and_five(uint32_t n, int64_t c) {
        if (n < 4 || ko_wide(size[0]) + size[1] + size[2] + size[3] > c)
            return true;  // no four groups fit a disc
        ko_value_array<pair_of> pairs;
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t j = i + 1; j < n && ko_wide(size[i]) + size[j] < c; ++j) {
                if (pairs.count() == most_pairs)
                    return true;
                if (!steps.take())
                    return false;
                pairs.append(pair_of{static_cast<uint16_t>(i), static_cast<uint16_t>(j)});
            }
        }
        if (pairs.count() < 2)
            return true;
        pair_of* p = &pairs[0];
        std::sort(p, p + pairs.count(), [this](const pair_of& a, const pair_of& b) {
            const int64_t sa = sum(a), sb = sum(b);
            if (sa != sb)
                return sa < sb;
            return a.low != b.low ? a.low < b.low : a.high < b.high;
        });
        if (!meet_pairs(pairs, c, none))
            return false;
        for (uint32_t i = 0; listing.most_in_set >= 5 && i < n && ko_wide(size[i]) * 5 <= c; ++i) {
            if (!meet_pairs(pairs, c - size[i], i))
                return false;
        }
        return true;
    }

    int64_t sum(const pair_of& p) const { return size[p.low] + size[p.high]; }

    // A set of `total` fills `target` to within the room.
    bool fills(ko_wide total, int64_t target) const {
        return total <= target && total >= ko_wide(target) - room;
    }

    bool add_set(const uint32_t* items, uint32_t count) {
        if (out.set_start.count() > uint64_t(listing.most_sets_per_group) * size.count())
            return false;
        const uint32_t set = out.set_start.count() - 1;
        for (uint32_t k = 0; k < count; ++k) {
            out.set_items.append(items[k]);
            out.set_of.append(set);
        }
        out.set_start.append(out.set_items.count());
        return true;
    }

    // The first position from `from` on whose size is at least `value`.
    uint32_t first_at_least(uint32_t from, int64_t value) const {
        return first_position_past(from, size.count(), [&](uint32_t k) { return size[k] < value; });
    }

    // The sets of two pairs filling `target`, the second pair after the first, both after
    // `before` when it is a group (which then opens the set).
    bool meet_pairs(const ko_value_array<pair_of>& pairs, int64_t target, uint32_t before) {
        const uint32_t count = pairs.count();
        uint32_t high = count;
        uint32_t set[5];
        for (uint32_t a = 0; a < count && ko_wide(sum(pairs[a])) * 2 <= target; ++a) {
            if (!steps.take())
                return false;
            const pair_of& first = pairs[a];
            if (before != none && first.low <= before)
                continue;
            const int64_t first_sum = sum(first);
            while (high > 0 && ko_wide(first_sum) + sum(pairs[high - 1]) > target) --high;
            for (uint32_t b = high; b-- > 0 && fills(ko_wide(first_sum) + sum(pairs[b]), target);) {
                if (!steps.take())
                    return false;
                const pair_of& second = pairs[b];
                if (second.low <= first.high)
                    continue;
                uint32_t k = 0;
                if (before != none)
                    set[k++] = before;
                set[k++] = first.low;
                set[k++] = first.high;
                set[k++] = second.low;
                set[k++] = second.high;
                if (!add_set(set, k))
                    return false;
            }
        }
        return true;
    }

    const fill_set_listing& listing;
    int64_t capacity;
    int64_t room;
    step_budget steps;
    fill_sets& out;
    const ko_value_array<int64_t>& size;
};

class cover_search {
  public:
    explicit cover_search(const exact_cover_job& job)
        : job(job), sets(*job.sets), size(job.sets->size), steps(job.step_limit, job.time) {}

    bool run(working_packing& out) {
        const uint32_t n = size.count();
        build_links();
        count_alone();
        if (job.order == cover_order::belief)
            rank_by_belief();
        // First a cover of every listed group; when there is none (not when the steps ran out),
        // again with more and more of them left to the fill.
        bool found = search();
        for (uint32_t most = 1; !found && steps.left() > 0 && most <= job.most_left; most *= 2) {
            leaves_left = most;
            found = search();
        }
        if (!found)
            return false;
        out.disc_of.fill(none, n);
        for (uint32_t d = 0; d < chosen.count(); ++d) {
            const uint32_t r = chosen[d];
            for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m)
                out.disc_of[sets.order[sets.set_items[m]]] = d;
        }
        for (uint32_t m = 0; m < leftover.count(); ++m)
            out.disc_of[sets.order[leftover[m]]] = chosen.count() + leftover_packing.disc_of[m];
        out.discs = chosen.count() + leftover_packing.discs;
        return true;
    }

  private:
    // Groups that need a disc each: heavier than what two others leave of a disc once the
    // lightest group is on it, and lighter than half of what a disc must be filled to, so that
    // two of them fill a disc neither alone nor with any third. When more of them are left than
    // discs, no cover is.
    void count_alone() {
        const ko_wide c = job.capacity, least = size[0];
        for (uint32_t k = 0; k < size.count(); ++k) {
            const bool is =
                ko_wide(size[k]) * 2 > c - least && ko_wide(size[k]) * 2 < c - sets.room;
            alone.append(is ? 1 : 0);
            alone_left += is ? 1 : 0;
        }
    }

    // Each set's place among the sets, likeliest first (equals by the order listed), which
    // order_sets tries them by.
    void rank_by_belief() {
        ko_value_array<double> belief;
        cover_beliefs({&sets, job.seed}, job.time, belief);
        ko_value_array<uint32_t> by_belief;
        by_belief.fill_counting(belief.count());
        if (belief.count() > 1) {
            std::sort(&by_belief[0], &by_belief[0] + belief.count(), [&](uint32_t a, uint32_t b) {
                return belief[a] != belief[b] ? belief[a] > belief[b] : a < b;
            });
        }
        rank.fill(0, belief.count());
        for (uint32_t k = 0; k < by_belief.count(); ++k) rank[by_belief[k]] = k;
    }

    uint32_t alone_in(uint32_t r) const {
        uint32_t k = 0;
        for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m)
            k += alone[sets.set_items[m]];
        return k;
    }

    // Dancing links: node 0 the root, 1 to columns the column heads, then one node for each
    // group of each set, in the order the sets are listed, so that a set's nodes lie side by
    // side and only the links between sets of a column are stored (the searches of one list
    // share the rest). A column is a group that some set holds.
    void build_links() {
        const uint32_t n = size.count();
        column_of.fill(none, n);
        position_of.append(none);  // the root
        uint32_t columns = 0;
        for (uint32_t m = 0; m < sets.set_items.count(); ++m) {
            if (column_of[sets.set_items[m]] == none) {
                column_of[sets.set_items[m]] = ++columns;
                position_of.append(sets.set_items[m]);
            }
        }
        first_node = columns + 1;
        for (uint32_t node = 0; node <= columns; ++node) {
            left.append(node == 0 ? columns : node - 1);
            right.append(node == columns ? 0 : node + 1);
            column_size.append(0);
        }
        for (uint32_t node = 0; node < first_node + sets.set_items.count(); ++node) {
            up.append(node);
            down.append(node);
        }
        for (uint32_t m = 0; m < sets.set_items.count(); ++m)
            node_column.append(column_of[sets.set_items[m]]);
        set_stamp.fill(0, sets.set_start.count());
        column_stamp.fill(0, columns + 1);
        lost.fill(0, columns + 1);
        // With a seed the sets are linked in an order drawn from it, so that searches of
        // different seeds try a group's sets in different orders.
        ko_value_array<uint32_t> order;
        for (uint32_t r = 0; r + 1 < sets.set_start.count(); ++r) order.append(r);
        splitmix64 draws(job.seed);
        for (uint32_t k = order.count(); job.seed != 0 && k > 1; --k)
            std::swap(order[k - 1], order[draws.below(k)]);
        for (uint32_t q = 0; q < order.count(); ++q) {
            const uint32_t r = order[q];
            for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m) {
                const uint32_t node = first_node + m, head = column_of[sets.set_items[m]];
                up[node] = up[head];
                down[node] = head;
                down[up[head]] = node;
                up[head] = node;
                ++column_size[head];
            }
        }
    }

    uint32_t column_at(uint32_t node) const { return node_column[node - first_node]; }
    uint32_t set_at(uint32_t node) const { return sets.set_of[node - first_node]; }
    // The next and the previous node of the same set, round its end.
    uint32_t next_in_set(uint32_t node) const {
        const uint32_t m = node - first_node, r = sets.set_of[m];
        return m + 1 == sets.set_start[r + 1] ? first_node + sets.set_start[r] : node + 1;
    }
    uint32_t previous_in_set(uint32_t node) const {
        const uint32_t m = node - first_node, r = sets.set_of[m];
        return m == sets.set_start[r] ? first_node + sets.set_start[r + 1] - 1 : node - 1;
    }

    void cover(uint32_t c) {
        right[left[c]] = right[c];
        left[right[c]] = left[c];
        for (uint32_t i = down[c]; i != c; i = down[i]) {
            for (uint32_t j = next_in_set(i); j != i; j = next_in_set(j)) {
                down[up[j]] = down[j];
                up[down[j]] = up[j];
                --column_size[column_at(j)];
            }
        }
    }

    void uncover(uint32_t c) {
        for (uint32_t i = up[c]; i != c; i = up[i]) {
            for (uint32_t j = previous_in_set(i); j != i; j = previous_in_set(j)) {
                ++column_size[column_at(j)];
                down[up[j]] = j;
                up[down[j]] = j;
            }
        }
        right[left[c]] = c;
        left[right[c]] = c;
    }

    // Algorithm X: the group held by the fewest sets left first, each of its sets in turn in the
    // order of order_sets, then, while leaves_left allows, none of them: the group goes to the
    // fill.
    bool search() {
        if (right[0] == 0)
            return pack_leftover();
        if (alone_left > job.discs - chosen.count())
            return false;
        const uint32_t c = fewest_sets();
        if (column_size[c] == 0 && leaves_left == 0)
            return false;
        cover(c);
        const uint32_t base = tried.count();
        order_sets(c);
        bool found = false;
        for (uint32_t q = base; q < tried.count() && !found; ++q) {
            if (twin_tried(base, q))
                continue;
            if (!steps.take())
                break;
            found = try_set(static_cast<uint32_t>(tried[q]));
        }
        while (tried.count() > base) tried.remove_at(tried.count() - 1);
        if (!found && leaves_left > 0 && steps.take()) {
            --leaves_left;
            left_out.append(c);
            found = search();
            left_out.remove_at(left_out.count() - 1);
            ++leaves_left;
        }
        uncover(c);
        return found;
    }

    // Whether a set of the same sizes as the one at tried[q] was tried before it at this
    // choice: groups of equal size trade places in any cover, so that one fails as it did.
    bool twin_tried(uint32_t base, uint32_t q) const {
        const uint32_t r = set_at(static_cast<uint32_t>(tried[q]));
        for (uint32_t p = base; p < q; ++p)
            if (same_sizes(set_at(static_cast<uint32_t>(tried[p])), r))
                return true;
        return false;
    }

    bool same_sizes(uint32_t a, uint32_t b) const {
        const uint32_t from_a = sets.set_start[a], from_b = sets.set_start[b];
        const uint32_t count = sets.set_start[a + 1] - from_a;
        if (sets.set_start[b + 1] - from_b != count)
            return false;
        for (uint32_t k = 0; k < count; ++k)
            if (size[sets.set_items[from_a + k]] != size[sets.set_items[from_b + k]])
                return false;
        return true;
    }

    // The column of fewest sets left, the first of equals (the lightest group's); in the orders
    // that count the sets they take out, of equals the heaviest group's (the heavier a group,
    // the fewer the sets that can take it once others are chosen), and the first held by one
    // set, which leaves no choice. The beliefs settle more lists from the lightest.
    uint32_t fewest_sets() const {
        const bool weighed =
            job.order == cover_order::fewest_beside || job.order == cover_order::look_ahead;
        const uint32_t enough = weighed ? 1 : 0;
        uint32_t c = right[0];
        for (uint32_t j = right[c]; j != 0 && column_size[c] > enough; j = right[j])
            if (column_size[j] < column_size[c] || (weighed && column_size[j] == column_size[c] &&
                                                    size[position_of[j]] > size[position_of[c]]))
                c = j;
        return c;
    }

    // The set of node r chosen, and the search on; its choice undone where it finds nothing.
    bool try_set(uint32_t r) {
        chosen.append(set_at(r));
        const uint32_t alone_here = alone_in(set_at(r));
        alone_left -= alone_here;
        for (uint32_t j = next_in_set(r); j != r; j = next_in_set(j)) cover(column_at(j));
        const bool found = search();
        for (uint32_t j = previous_in_set(r); j != r; j = previous_in_set(j)) uncover(column_at(j));
        alone_left += alone_here;
        if (!found)
            chosen.remove_at(chosen.count() - 1);
        return found;
    }

    // The sets of covered column c onto `tried`: as linked, or those that take the fewest other
    // sets out first (of equals, as linked). Looking ahead, a set that would leave another
    // group in no set is dropped, unless groups may still be left to the fill: that finds
    // most dead ends before they are entered, but costs each choice about twice the time. Else
    // the sets taken out are counted as the sets of its other groups.
    void order_sets(uint32_t c) {
        const uint32_t base = tried.count();
        for (uint32_t r = down[c]; r != c; r = down[r]) {
            bool dead = false;
            const uint64_t taken_out = job.order == cover_order::look_ahead
                                           ? sets_taken_out(r, dead)
                                       : job.order == cover_order::fewest_beside ? sets_beside(r)
                                       : job.order == cover_order::belief        ? rank[set_at(r)]
                                                                                 : 0;
            if (!dead || leaves_left > 0)
                tried.append(uint64_t(dead ? UINT32_MAX : taken_out) << 32 | r);
        }
        // By insertion, which keeps equals in order: a column holds a few sets.
        for (uint32_t q = base + 1; q < tried.count(); ++q) {
            const uint64_t t = tried[q];
            uint32_t at = q;
            for (; at > base && tried[at - 1] >> 32 > t >> 32; --at) tried[at] = tried[at - 1];
            tried[at] = t;
        }
    }

    // The sets of the other groups of node r's set, those shared counted once for each.
    uint32_t sets_beside(uint32_t r) const {
        uint32_t beside = 0;
        for (uint32_t j = next_in_set(r); j != r; j = next_in_set(j))
            beside += column_size[column_at(j)];
        return beside;
    }

    // The sets that choosing node r's set takes out, those that share a group with it; `dead`
    // when some other group would be left in none.
    uint32_t sets_taken_out(uint32_t r, bool& dead) {
        if (++stamp == 0) {  // the marks start again where the stamp wraps round
            set_stamp.fill(0, set_stamp.count());
            column_stamp.fill(0, column_stamp.count());
            stamp = 1;
        }
        uint32_t taken_out = 0;
        touched.clear();
        for (uint32_t j = next_in_set(r); j != r; j = next_in_set(j))
            column_stamp[column_at(j)] = stamp;
        for (uint32_t j = next_in_set(r); j != r && !dead; j = next_in_set(j)) {
            const uint32_t column = column_at(j);
            for (uint32_t i = down[column]; i != column && !dead; i = down[i]) {
                if (set_stamp[set_at(i)] == stamp)
                    continue;
                set_stamp[set_at(i)] = stamp;
                ++taken_out;
                for (uint32_t k = next_in_set(i); k != i; k = next_in_set(k)) {
                    const uint32_t other = column_at(k);
                    if (column_stamp[other] == stamp)
                        continue;
                    if (lost[other]++ == 0)
                        touched.append(other);
                    dead = dead || lost[other] == column_size[other];
                }
            }
        }
        for (uint32_t t = 0; t < touched.count(); ++t) lost[touched[t]] = 0;
        return taken_out;
    }

    // Every group some set holds is on a chosen disc or left: the groups that no set holds and
    // those left go onto the discs left, if they fill them (to within the room).
    bool pack_leftover() {
        leftover.clear();
        ko_value_array<int64_t> sizes;
        for (uint32_t k = 0; k < size.count(); ++k) {
            if (column_of[k] == none) {
                leftover.append(k);
                sizes.append(size[k]);
            }
        }
        for (uint32_t m = 0; m < left_out.count(); ++m) {
            leftover.append(position_of[left_out[m]]);
            sizes.append(size[position_of[left_out[m]]]);
        }
        const uint32_t discs = job.discs - chosen.count();
        leftover_packing.disc_of.clear();
        leftover_packing.discs = 0;
        if (leftover.count() == 0)
            return discs == 0;
        if (discs == 0)
            return false;
        const uint64_t given = std::min(steps.left(), leftover_steps);
        if (!steps.take(given))
            return false;
        bool listed = false;
        if (sets.most_in_set < 5 && cover_leftover(sizes, discs, given, listed))
            return true;
        if (listed)
            return false;
        exact_fill_job fill{&sizes[0], sizes.count(), job.capacity, discs, given, 0, job.time};
        working_packing nearest;
        return exact_fill_packing(fill, leftover_packing, nearest);
    }

    // The groups left by a cover without sets of five: a cover of their own sets of up to
    // five (few of them fill a disc by chance, the list being shorter), which leaves the rest
    // to the fill. `listed` tells whether their sets could be listed; if not, the fill takes
    // them all.
    bool cover_leftover(const ko_value_array<int64_t>& sizes, uint32_t discs, uint64_t steps,
                        bool& listed) {
        fill_sets own;
        const fill_set_listing listing{&sizes[0], sizes.count(), job.capacity,
                                       discs,     steps,         job.time};
        listed = list_fill_sets(listing, own);
        if (!listed)
            return false;
        // Covered again once only: what this cover leaves goes to the fill, even where its
        // listing kept only the sets of up to three (the same groups would be left again).
        own.most_in_set = 5;
        const exact_cover_job cover{&own, job.capacity, discs,         steps,
                                    0,    job.time,     job.most_left, job.order};
        return exact_cover_packing(cover, leftover_packing);
    }

    const exact_cover_job& job;
    const fill_sets& sets;
    const ko_value_array<int64_t>& size;  // the sizes in the sets' order
    step_budget steps;
    ko_value_array<uint32_t> column_of;    // per position: its column, or none
    ko_value_array<uint32_t> node_column;  // per node of a set: its column
    ko_value_array<uint32_t> position_of;  // per column: its position
    uint32_t first_node = 0;               // of the sets' nodes
    ko_value_array<uint32_t> left, right;  // between column heads
    ko_value_array<uint32_t> up, down;     // between the nodes of a column
    ko_value_array<uint32_t> column_size;  // sets left per column
    ko_value_array<uint32_t> chosen;       // sets
    ko_value_array<uint32_t> left_out;     // columns left to the fill
    uint32_t leaves_left = 0;              // columns that may still be left
    ko_value_array<uint32_t> leftover;     // positions in no set, or left
    working_packing leftover_packing;
    // For order_sets: the sets being tried at each depth (what they take out, then the node),
    // and the marks of its look ahead.
    ko_value_array<uint64_t> tried;
    ko_value_array<uint32_t> set_stamp, column_stamp, lost, touched;
    uint32_t stamp = 0;
    ko_value_array<uint32_t> rank;  // per set: its place by belief
    ko_value_array<uint8_t> alone;  // per position
    uint32_t alone_left = 0;        // of them, on no chosen set
};

}  // namespace

bool list_fill_sets(const fill_set_listing& listing, fill_sets& out) {
    const int64_t* sizes = listing.sizes;
    const uint32_t count = listing.count;
    const int64_t capacity = listing.capacity;
    const uint32_t discs = listing.discs;
    out.order.clear();
    out.size.clear();
    out.set_start.clear();
    out.set_items.clear();
    out.set_of.clear();
    if (count == 0 || count > most_groups || capacity <= 0 || discs == 0)
        return false;
    ko_wide total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (sizes[i] <= 0)
            return false;  // an empty group fills nothing: any disc may take it
        total += sizes[i];
    }
    // The room the list leaves on its discs, less than its lightest group: no disc may be left
    // with room for a whole group.
    const ko_wide room = ko_wide(discs) * capacity - total;
    if (room < 0 || room >= *std::min_element(sizes, sizes + count))
        return false;
    out.room = static_cast<int64_t>(room);
    out.order.fill_counting(count);
    std::sort(&out.order[0], &out.order[0] + count, [sizes](uint32_t a, uint32_t b) {
        return sizes[a] != sizes[b] ? sizes[a] < sizes[b] : a < b;
    });
    for (uint32_t k = 0; k < count; ++k) out.size.append(sizes[out.order[k]]);
    out.most_in_set = listing.most_in_set < 5 ? 4 : 5;
    set_lister lister(listing, out);
    return lister.list();
}

void index_group_entries(const fill_sets& sets, group_entries& out) {
    const uint32_t groups = sets.size.count();
    out.start.fill(0, groups + 1);
    for (uint32_t e = 0; e < sets.set_items.count(); ++e) ++out.start[sets.set_items[e] + 1];
    for (uint32_t g = 0; g < groups; ++g) out.start[g + 1] += out.start[g];
    out.entries.fill(0, sets.set_items.count());
    ko_value_array<uint32_t> next;
    next.assign(&out.start[0], groups);
    for (uint32_t e = 0; e < sets.set_items.count(); ++e)
        out.entries[next[sets.set_items[e]]++] = e;
}

void drop_sets_of_five(fill_sets& sets) {
    uint32_t kept = 0, written = 0;
    for (uint32_t r = 0; r + 1 < sets.set_start.count(); ++r) {
        const uint32_t from = sets.set_start[r], to = sets.set_start[r + 1];
        if (to - from >= 5)
            continue;
        sets.set_start[kept] = written;
        for (uint32_t m = from; m < to; ++m) {
            sets.set_items[written] = sets.set_items[m];
            sets.set_of[written] = kept;
            ++written;
        }
        ++kept;
    }
    sets.set_start[kept] = written;
    while (sets.set_start.count() > kept + 1) sets.set_start.remove_at(sets.set_start.count() - 1);
    while (sets.set_items.count() > written) {
        sets.set_items.remove_at(sets.set_items.count() - 1);
        sets.set_of.remove_at(sets.set_of.count() - 1);
    }
    sets.most_in_set = std::min<uint32_t>(sets.most_in_set, 4);
}

bool exact_cover_packing(const exact_cover_job& job, working_packing& out) {
    if (job.sets == nullptr || job.sets->size.count() == 0 || job.discs == 0)
        return false;
    cover_search search(job);
    return search.run(out);
}

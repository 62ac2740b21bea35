#include "solvers/cover_relaxation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tolerance = 1e-9;
// A share this close to 1 counts as whole; a relaxation whose artificial rows keep more than
// `infeasible` has no point.
constexpr double whole = 1e-6;
constexpr double infeasible = 1e-6;
// Pivots in a row that move no value before the simplex takes Bland's rule, which cannot
// cycle, until one does.
constexpr uint32_t degenerate_run = 50;
// A pivot of a basis of m rows costs 1 + m * m / pivot_work steps: about the time of a step of
// Algorithm X for this much work on the inverse.
constexpr uint64_t pivot_work = 4096;

enum : uint8_t { set_free, set_taken, set_out };

// The relaxation at a node of the search: a row for each group not yet covered and one for the
// count of discs left; a column for each free set, whose groups are all uncovered.
class simplex {
  public:
    enum outcome { point, no_point, gave_up };

    // Solves the first phase from the basis of the artificial rows: `columns` lists the free
    // sets, `row_of_position` the row of each uncovered group. On `point`, share[s] is set s's
    // share.
    outcome solve(const fill_sets& sets, const ko_value_array<uint32_t>& row_of_position,
                  const ko_value_array<uint32_t>& columns, uint32_t rows, double discs_left,
                  step_budget& steps, ko_value_array<double>& share) {
        prepare(rows, discs_left);
        const uint64_t pivot_cost = 1 + uint64_t(m) * m / pivot_work;
        uint32_t degenerate = 0;
        for (;;) {
            if (!steps.take(pivot_cost))
                return gave_up;
            duals();
            const bool bland = degenerate >= degenerate_run;
            const uint32_t entering = price(sets, row_of_position, columns, bland);
            if (entering == none)
                break;
            column_in(sets, row_of_position, columns[entering]);
            const uint32_t leaving = ratio_test(bland);
            if (leaving == none)
                return gave_up;  // unbounded: only rounding makes the first phase so
            degenerate = x[leaving] <= tolerance ? degenerate + 1 : 0;
            pivot(leaving, columns[entering]);
        }
        double artificial = 0;
        for (uint32_t i = 0; i < m; ++i)
            if (basis[i] == none)
                artificial += x[i];
        if (artificial > infeasible)
            return no_point;
        share.fill(0, sets.set_start.count() - 1);
        for (uint32_t i = 0; i < m; ++i)
            if (basis[i] != none)
                share[basis[i]] = x[i];
        return point;
    }

  private:
    void prepare(uint32_t rows, double discs_left) {
        m = rows + 1;
        inverse.fill(0, m * m);
        for (uint32_t i = 0; i < m; ++i) inverse[i * m + i] = 1;
        x.fill(1, m);
        x[m - 1] = discs_left;
        basis.fill(none, m);  // none: the artificial column of that row
    }

    // y = c_B B^-1, the artificial columns costing 1.
    void duals() {
        y.fill(0, m);
        for (uint32_t i = 0; i < m; ++i) {
            if (basis[i] != none)
                continue;
            const double* row = &inverse[i * m];
            for (uint32_t k = 0; k < m; ++k) y[k] += row[k];
        }
    }

    // The free column of most negative reduced cost (its rows' duals summed, negated), the
    // first of them under Bland's rule; none when no column lowers the cost.
    uint32_t price(const fill_sets& sets, const ko_value_array<uint32_t>& row_of_position,
                   const ko_value_array<uint32_t>& columns, bool bland) const {
        uint32_t best = none;
        double best_cost = -tolerance;
        for (uint32_t c = 0; c < columns.count(); ++c) {
            const uint32_t s = columns[c];
            double cost = -y[m - 1];
            for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e)
                cost -= y[row_of_position[sets.set_items[e]]];
            if (cost < best_cost) {
                best = c;
                best_cost = cost;
                if (bland)
                    break;
            }
        }
        return best;
    }

    // u = B^-1 a for the column of set s.
    void column_in(const fill_sets& sets, const ko_value_array<uint32_t>& row_of_position,
                   uint32_t s) {
        u.fill(0, m);
        for (uint32_t i = 0; i < m; ++i) {
            const double* row = &inverse[i * m];
            double v = row[m - 1];
            for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e)
                v += row[row_of_position[sets.set_items[e]]];
            u[i] = v;
        }
    }

    // The row that leaves: the least ratio; of equals an artificial one first, then the one of
    // the largest entry (the steadier pivot), or under Bland's rule the first.
    uint32_t ratio_test(bool bland) const {
        uint32_t best = none;
        double best_ratio = 0;
        for (uint32_t i = 0; i < m; ++i) {
            if (u[i] <= tolerance)
                continue;
            const double ratio = x[i] / u[i];
            if (best == none || ratio < best_ratio - tolerance) {
                best = i;
                best_ratio = ratio;
                continue;
            }
            if (ratio > best_ratio + tolerance || bland)
                continue;
            const bool artificial = basis[i] == none, best_artificial = basis[best] == none;
            if ((artificial && !best_artificial) ||
                (artificial == best_artificial && u[i] > u[best])) {
                best = i;
                best_ratio = std::min(best_ratio, ratio);
            }
        }
        return best;
    }

    void pivot(uint32_t p, uint32_t s) {
        const double theta = std::max(0.0, x[p] / u[p]);
        double* pivot_row = &inverse[p * m];
        const double scale = 1 / u[p];
        for (uint32_t k = 0; k < m; ++k) pivot_row[k] *= scale;
        for (uint32_t i = 0; i < m; ++i) {
            if (i == p || u[i] == 0)
                continue;
            double* row = &inverse[i * m];
            const double f = u[i];
            for (uint32_t k = 0; k < m; ++k) row[k] -= f * pivot_row[k];
            x[i] = std::max(0.0, x[i] - theta * f);
        }
        x[p] = theta;
        basis[p] = s;
    }

    uint32_t m = 0;
    ko_value_array<double> inverse;  // m by m, row after row
    ko_value_array<double> x, y, u;
    ko_value_array<uint32_t> basis;  // per row: its set, or none for the artificial column
};

class relaxation_search {
  public:
    explicit relaxation_search(const exact_cover_job& job)
        : job(job), sets(*job.sets), steps(job.step_limit, job.time) {}

    bool run(working_packing& out) {
        const uint32_t n = sets.size.count();
        if (n == 0 || n > most_relaxation_groups || !index_groups())
            return false;
        state.fill(set_free, sets.set_start.count() - 1);
        covered.fill(0, n);
        for (uint32_t g = 0; g < n; ++g)
            if (!covered[g] && !settle(g))
                return false;
        if (!search())
            return false;
        write(out);
        return true;
    }

  private:
    // The sets of each group; false when a group is in none.
    bool index_groups() {
        index_group_entries(sets, groups);
        for (uint32_t g = 0; g < sets.size.count(); ++g)
            if (groups.start[g + 1] == groups.start[g])
                return false;
        return true;
    }

    // The q-th set of the groups, group after group.
    uint32_t group_set(uint32_t q) const { return sets.set_of[groups.entries[q]]; }

    // Solves the relaxation of what is left and, where it has a point that is not whole,
    // settles the uncovered group held by the fewest free sets (the first of equals), trying
    // its sets by their shares, largest first.
    bool search() {
        if (taken == job.discs || uncovered_rows() == 0)
            return taken == job.discs && uncovered_rows() == 0;
        ko_value_array<double> share;
        if (relax(share) != simplex::point)
            return false;
        if (take_whole(share))
            return true;
        ko_value_array<uint32_t> options;
        sets_by_share(fewest_free_sets(), share, options);
        const uint32_t mark = trail.count();
        for (uint32_t k = 0; k < options.count() && !steps.spent(); ++k) {
            if (take(options[k]) && search())
                return true;
            undo(mark);
        }
        return false;
    }

    uint32_t fewest_free_sets() const {
        uint32_t group = none, fewest = none, last = none;
        for (uint32_t g = 0; g < covered.count(); ++g) {
            if (covered[g])
                continue;
            const uint32_t k = free_sets(g, last);
            if (k < fewest) {
                fewest = k;
                group = g;
            }
        }
        return group;
    }

    // The free sets of group g, largest share first (of equals, as listed).
    void sets_by_share(uint32_t g, const ko_value_array<double>& share,
                       ko_value_array<uint32_t>& out) const {
        for (uint32_t q = groups.start[g]; q < groups.start[g + 1]; ++q)
            if (state[group_set(q)] == set_free)
                out.append(group_set(q));
        if (out.count() > 1) {
            std::sort(&out[0], &out[0] + out.count(), [&](uint32_t a, uint32_t b) {
                return share[a] != share[b] ? share[a] > share[b] : a < b;
            });
        }
    }

    simplex::outcome relax(ko_value_array<double>& share) {
        row_of_position.fill(none, sets.size.count());
        uint32_t rows = 0;
        for (uint32_t g = 0; g < sets.size.count(); ++g)
            if (!covered[g])
                row_of_position[g] = rows++;
        columns.clear();
        for (uint32_t s = 0; s < state.count(); ++s)
            if (state[s] == set_free)
                columns.append(s);
        return lp.solve(sets, row_of_position, columns, rows, double(job.discs - taken), steps,
                        share);
    }

    // Where the point is whole, its sets are the cover.
    bool take_whole(const ko_value_array<double>& share) {
        for (uint32_t c = 0; c < columns.count(); ++c) {
            const double v = share[columns[c]];
            if (v > whole && v < 1 - whole)
                return false;
        }
        const uint32_t mark = trail.count();
        for (uint32_t c = 0; c < columns.count(); ++c) {
            if (share[columns[c]] >= 1 - whole && state[columns[c]] == set_free &&
                !take(columns[c])) {
                undo(mark);
                return false;
            }
        }
        if (taken == job.discs && uncovered_rows() == 0)
            return true;
        undo(mark);
        return false;
    }

    uint32_t uncovered_rows() const {
        uint32_t k = 0;
        for (uint32_t g = 0; g < covered.count(); ++g) k += covered[g] ? 0 : 1;
        return k;
    }

    // The free sets of group g.
    uint32_t free_sets(uint32_t g, uint32_t& last) const {
        uint32_t k = 0;
        for (uint32_t q = groups.start[g]; q < groups.start[g + 1]; ++q) {
            if (state[group_set(q)] == set_free) {
                ++k;
                last = group_set(q);
            }
        }
        return k;
    }

    // An uncovered group with one free set takes it; false when it has none.
    bool settle(uint32_t g) {
        uint32_t last = none;
        const uint32_t k = free_sets(g, last);
        return k > 1 || (k == 1 && take(last));
    }

    // Set s chosen: its groups covered, the other sets of those groups left out, and the
    // groups those leave with one set settled. False on a group left with none.
    bool take(uint32_t s) {
        if (state[s] != set_free)
            return state[s] == set_taken;
        state[s] = set_taken;
        trail.append(s);
        ++taken;
        for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e)
            covered[sets.set_items[e]] = 1;
        // All of them out before any group settles, so that none is taken beside s.
        const uint32_t base = pending.count();
        for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e) {
            const uint32_t g = sets.set_items[e];
            for (uint32_t q = groups.start[g]; q < groups.start[g + 1]; ++q) {
                const uint32_t t = group_set(q);
                if (state[t] == set_free) {
                    state[t] = set_out;
                    trail.append(t);
                    pending.append(t);
                }
            }
        }
        bool settled = taken <= job.discs;
        for (uint32_t k = base; settled && k < pending.count(); ++k) {
            const uint32_t t = pending[k];
            for (uint32_t e = sets.set_start[t]; settled && e < sets.set_start[t + 1]; ++e) {
                const uint32_t g = sets.set_items[e];
                settled = covered[g] || settle(g);
            }
        }
        while (pending.count() > base) pending.remove_at(pending.count() - 1);
        return settled;
    }

    bool leave_out(uint32_t s) {
        state[s] = set_out;
        trail.append(s);
        for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e) {
            const uint32_t g = sets.set_items[e];
            if (!covered[g] && !settle(g))
                return false;
        }
        return true;
    }

    void undo(uint32_t mark) {
        while (trail.count() > mark) {
            const uint32_t s = trail[trail.count() - 1];
            trail.remove_at(trail.count() - 1);
            if (state[s] == set_taken) {
                --taken;
                for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e)
                    covered[sets.set_items[e]] = 0;
            }
            state[s] = set_free;
        }
    }

    void write(working_packing& out) const {
        out.disc_of.fill(none, sets.order.count());
        uint32_t disc = 0;
        for (uint32_t s = 0; s < state.count(); ++s) {
            if (state[s] != set_taken)
                continue;
            for (uint32_t e = sets.set_start[s]; e < sets.set_start[s + 1]; ++e)
                out.disc_of[sets.order[sets.set_items[e]]] = disc;
            ++disc;
        }
        out.discs = disc;
    }

    const exact_cover_job& job;
    const fill_sets& sets;
    step_budget steps;
    simplex lp;
    group_entries groups;              // the entries of each group
    ko_value_array<uint8_t> state;     // per set
    ko_value_array<uint8_t> covered;   // per group position
    ko_value_array<uint32_t> trail;    // sets whose state changed, in turn
    ko_value_array<uint32_t> pending;  // sets left out, their groups to settle
    uint32_t taken = 0;
    ko_value_array<uint32_t> row_of_position, columns;
};

}  // namespace

bool relaxation_cover_packing(const exact_cover_job& job, working_packing& out) {
    relaxation_search search(job);
    return search.run(out);
}

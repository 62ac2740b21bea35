#include "solvers/cover_beliefs.h"

#include <algorithm>
#include <cmath>

#include "splitmix64.h"

namespace {

// Messages are kept within these log-odds: a group left with one set sends the most.
constexpr double most_odds = 60;
// Sweeps end once no message moves more than this.
constexpr double settled = 1e-3;

class belief_sweeps {
  public:
    explicit belief_sweeps(const cover_belief_job& job) : job(job), sets(*job.sets) {
        index_group_entries(sets, groups);
        const uint32_t nodes = sets.set_items.count();
        to_set.fill(0, nodes);
        from_set.fill(0, nodes);
        splitmix64 draws(job.seed);
        for (uint32_t m = 0; job.seed != 0 && m < nodes; ++m)
            to_set[m] = (double(draws.below(1u << 20)) / double(1u << 20) - 0.5);
    }

    void run(const time_budget& time) {
        for (uint32_t s = 0; s < job.most_sweeps && !time.ended(); ++s)
            if (sweep() < settled)
                break;
    }

    // A set's log-odds: the sum of what its groups tell it.
    void beliefs(ko_value_array<double>& out) const {
        const uint32_t count = sets.set_start.count() == 0 ? 0 : sets.set_start.count() - 1;
        out.fill(0, count);
        for (uint32_t m = 0; m < sets.set_items.count(); ++m) out[sets.set_of[m]] += to_set[m];
    }

  private:
    // One sweep: each set tells each of its groups what its other groups told it (the odds of
    // the set being chosen, seen from the rest of it), then each group tells each set the odds
    // of none of its other sets being chosen. The largest change of a message.
    double sweep() {
        for (uint32_t r = 0; r + 1 < sets.set_start.count(); ++r) {
            double total = 0;
            for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m) total += to_set[m];
            for (uint32_t m = sets.set_start[r]; m < sets.set_start[r + 1]; ++m)
                from_set[m] = total - to_set[m];
        }
        double change = 0;
        for (uint32_t g = 0; g < sets.size.count(); ++g) change = std::max(change, tell_sets(g));
        return change;
    }

    // The messages of group g to its sets: minus the log of the others' odds summed, each sum
    // from the sums before and after it so that no large term is taken away again.
    double tell_sets(uint32_t g) {
        const uint32_t from = groups.start[g], count = groups.start[g + 1] - from;
        if (count == 0)
            return 0;
        double most = -HUGE_VAL;
        for (uint32_t k = 0; k < count; ++k)
            most = std::max(most, from_set[groups.entries[from + k]]);
        after.fill(0, count + 1);
        for (uint32_t k = count; k-- > 0;)
            after[k] = after[k + 1] + std::exp(from_set[groups.entries[from + k]] - most);
        double before = 0, change = 0;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t m = groups.entries[from + k];
            const double others = before + after[k + 1];
            before += std::exp(from_set[m] - most);
            const double told =
                others > 0 ? std::min(most_odds, std::max(-most_odds, -(std::log(others) + most)))
                           : most_odds;
            const double damped = job.damping * to_set[m] + (1 - job.damping) * told;
            change = std::max(change, std::abs(damped - to_set[m]));
            to_set[m] = damped;
        }
        return change;
    }

    const cover_belief_job& job;
    const fill_sets& sets;
    group_entries groups;             // the nodes of each group
    ko_value_array<double> to_set;    // by node: the log-odds its group gives its set
    ko_value_array<double> from_set;  // by node: the log-odds its set gives its group
    ko_value_array<double> after;
};

}  // namespace

void cover_beliefs(const cover_belief_job& job, const time_budget& time,
                   ko_value_array<double>& belief) {
    belief_sweeps sweeps(job);
    sweeps.run(time);
    sweeps.beliefs(belief);
}

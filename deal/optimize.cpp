#include "optimize.h"

#include <algorithm>

#include "disc_reduction.h"
#include "lower_bounds.h"
#include "parallel_tasks.h"
#include "platform.h"
#include "trials.h"

namespace {

// Seeded jobs of one round on a list small enough to be searched whole. Their number is fixed,
// never the thread count, so that the result does not depend on it.
constexpr uint32_t whole_list_jobs = 8;
// Larger lists are cut into chunks of discs, searched one job each.
constexpr uint32_t whole_list_discs = 1024;
constexpr uint32_t whole_list_items = 8192;
constexpr uint32_t chunk_discs = 64;
constexpr uint32_t chunk_items = 2048;
// Rounds in a row without a disc saved before the mode has nothing left to try; each such
// round gives its jobs twice the moves of the one before.
constexpr uint32_t most_idle_rounds = 5;
// Moves of one job in a round without an idle round before: about the same work, whatever the
// number of discs a job sees.
constexpr uint64_t round_work = 4000000;
constexpr uint64_t least_moves = 2000;

uint64_t mix_seed(uint64_t round, uint64_t job) {
    return (round + 1) * 0x9E3779B97F4A7C15ull ^ (job + 1) * 0xC2B2AE3D27D4EB4Full;
}

uint64_t moves_for(uint32_t discs, uint32_t idle_rounds) {
    uint64_t moves = round_work / (discs == 0 ? 1 : discs);
    if (moves < least_moves)
        moves = least_moves;
    return moves << idle_rounds;
}

// The packing as the mode works on it: each group's disc, discs numbered from 0.
struct working_packing {
    ko_value_array<uint32_t> disc_of;
    uint32_t discs = 0;
};

// First fit over the groups heaviest first (ties by index), with a tree of the discs' free
// room so that each group finds the lowest disc with room in one descent.
void first_fit_decreasing(const int64_t* sizes, uint32_t n, int64_t capacity,
                          working_packing& out) {
    ko_value_array<uint32_t> order;
    for (uint32_t i = 0; i < n; ++i) order.append(i);
    out.disc_of.clear();
    for (uint32_t i = 0; i < n; ++i) out.disc_of.append(0);
    out.discs = 0;
    if (n == 0)
        return;
    std::sort(&order[0], &order[0] + n, [sizes](uint32_t a, uint32_t b) {
        return sizes[a] != sizes[b] ? sizes[a] > sizes[b] : a < b;
    });
    uint32_t leaves = 1;
    while (leaves < n) leaves *= 2;
    ko_value_array<int64_t> room;  // node k: the most room below it; leaves from `leaves`
    for (uint32_t k = 0; k < 2 * leaves; ++k) room.append(k >= leaves ? capacity : capacity);
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t item = order[j];
        uint32_t node = 1;
        while (node < leaves) node = room[2 * node] >= sizes[item] ? 2 * node : 2 * node + 1;
        const uint32_t d = node - leaves;
        if (d + 1 > out.discs)
            out.discs = d + 1;
        out.disc_of[item] = d;
        room[node] -= sizes[item];
        for (node /= 2; node >= 1; node /= 2)
            room[node] = std::max(room[2 * node], room[2 * node + 1]);
    }
}

// One job of a round: a part of the list (or all of it) with its own packing.
struct round_job {
    ko_value_array<uint32_t> items;  // indices into the whole list
    ko_value_array<int64_t> sizes;
    ko_value_array<uint32_t> disc_of;
    uint32_t discs = 0;
    uint32_t floor = 0;
    uint64_t seed = 0;
    uint64_t moves = 0;
    uint32_t result = 0;
    bool timed_out = false;
};

struct round_context {
    ko_array<round_job> jobs;
    const optimize_environment* environment;
    int64_t capacity;
};

void run_job(void* context, uint32_t index) {
    round_context& round = *static_cast<round_context*>(context);
    round_job& job = round.jobs[index];
    const optimize_environment& env = *round.environment;
    reduction_job r{job.sizes.count() == 0 ? nullptr : &job.sizes[0],
                    job.sizes.count(),
                    round.capacity,
                    job.floor,
                    job.seed,
                    job.moves,
                    env.clock_ms,
                    env.start_ms,
                    env.limit_ms};
    job.result = reduce_disc_count(r, job.disc_of, job.discs, job.timed_out);
}

// Cuts the discs, in an order drawn for the round, into chunks of a few dozen discs and up to
// a few thousand items, one job each; a chunk already at its own bound gets no job.
void plan_chunks(const int64_t* sizes, const working_packing& p, int64_t capacity,
                 uint32_t round, uint32_t idle_rounds, round_context& context) {
    ko_value_array<uint32_t> first;  // first item of each disc in `members`
    ko_value_array<uint32_t> counts;
    for (uint32_t d = 0; d <= p.discs; ++d) {
        first.append(0);
        counts.append(0);
    }
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) ++counts[p.disc_of[i]];
    for (uint32_t d = 0; d < p.discs; ++d) first[d + 1] = first[d] + counts[d];
    ko_value_array<uint32_t> members;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) members.append(0);
    for (uint32_t d = 0; d < p.discs; ++d) counts[d] = 0;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        uint32_t d = p.disc_of[i];
        members[first[d] + counts[d]++] = i;
    }
    ko_value_array<uint32_t> order;
    for (uint32_t d = 0; d < p.discs; ++d) order.append(d);
    uint64_t state = mix_seed(round, 0xC0FFEE);
    for (uint32_t d = p.discs; d > 1; --d) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[d - 1], order[static_cast<uint32_t>(((state >> 32) * d) >> 32)]);
    }
    for (uint32_t k = 0; k < p.discs;) {
        round_job job;
        while (k < p.discs && job.discs < chunk_discs &&
               (job.discs == 0 || job.items.count() + counts[order[k]] <= chunk_items)) {
            uint32_t d = order[k++];
            for (uint32_t m = 0; m < counts[d]; ++m) {
                uint32_t item = members[first[d] + m];
                job.items.append(item);
                job.sizes.append(sizes[item]);
                job.disc_of.append(job.discs);
            }
            ++job.discs;
        }
        job.floor = bound_l2(&job.sizes[0], job.sizes.count(), capacity);
        if (job.floor >= job.discs)
            continue;
        job.seed = mix_seed(round, context.jobs.count());
        job.moves = moves_for(job.discs, idle_rounds);
        context.jobs.append(job);
    }
}

// Takes each chunk's result that saved discs, and numbers the discs afresh.
bool merge_chunks(const round_context& context, working_packing& p) {
    bool saved = false;
    uint32_t next = p.discs;
    for (uint32_t j = 0; j < context.jobs.count(); ++j) {
        const round_job& job = context.jobs[j];
        if (job.result >= job.discs)
            continue;
        saved = true;
        for (uint32_t m = 0; m < job.items.count(); ++m)
            p.disc_of[job.items[m]] = next + job.disc_of[m];
        next += job.result;
    }
    if (!saved)
        return false;
    ko_value_array<uint32_t> renumbered;
    for (uint32_t d = 0; d < next; ++d) renumbered.append(0xFFFFFFFF);
    uint32_t discs = 0;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        uint32_t& r = renumbered[p.disc_of[i]];
        if (r == 0xFFFFFFFF)
            r = discs++;
        p.disc_of[i] = r;
    }
    p.discs = discs;
    return true;
}

bool clock_ended(const optimize_environment& env) {
    return env.limit_ms != 0 && env.clock_ms() - env.start_ms > env.limit_ms;
}

// Rounds of disc reduction until the bound is met, the clock ends them, or most_idle_rounds
// rounds in a row save nothing.
bool reduce_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                      const optimize_environment& env, working_packing& p) {
    uint32_t idle = 0;
    for (uint32_t round = 0; p.discs > bound && idle < most_idle_rounds; ++round) {
        if (clock_ended(env))
            return true;
        round_context context;
        context.environment = &env;
        context.capacity = capacity;
        const bool whole = p.discs <= whole_list_discs && n <= whole_list_items;
        if (whole) {
            for (uint32_t w = 0; w < whole_list_jobs; ++w) {
                round_job job;
                for (uint32_t i = 0; i < n; ++i) {
                    job.items.append(i);
                    job.sizes.append(sizes[i]);
                    job.disc_of.append(p.disc_of[i]);
                }
                job.discs = p.discs;
                job.floor = bound;
                job.seed = mix_seed(round, w);
                job.moves = moves_for(p.discs, idle);
                context.jobs.append(job);
            }
        } else {
            plan_chunks(sizes, p, capacity, round, idle, context);
        }
        run_parallel_tasks(context.jobs.count(), env.threads, run_job, &context);
        bool saved = false;
        if (whole) {
            uint32_t best = 0;
            for (uint32_t w = 1; w < context.jobs.count(); ++w)
                if (context.jobs[w].result < context.jobs[best].result)
                    best = w;
            const round_job& job = context.jobs[best];
            if (job.result < p.discs) {
                for (uint32_t i = 0; i < n; ++i) p.disc_of[i] = job.disc_of[i];
                p.discs = job.result;
                saved = true;
            }
        } else {
            saved = merge_chunks(context, p);
        }
        idle = saved ? 0 : idle + 1;
        for (uint32_t j = 0; j < context.jobs.count(); ++j)
            if (context.jobs[j].timed_out)
                return true;
    }
    return clock_ended(env);
}

void discs_of(const working_packing& p, const int64_t* totals, ko_array<disc>& discs) {
    discs.resize(p.discs);
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        disc& d = discs[p.disc_of[i]];
        d.groups.append(i);
        d.total_size += totals[i];
    }
    sort_total_descending(discs);
}

}  // namespace

uint32_t optimize_thread_count(int32_t option_value) {
    if (option_value <= 0)
        return platform::processor_count();
    return static_cast<uint32_t>(option_value);
}

optimize_outcome optimize_packing(const ko_array<file_group>& groups, best_packing& best,
                                  const deal_settings& settings,
                                  const optimize_environment& environment) {
    const uint32_t n = groups.count();
    const int64_t capacity = settings.capacity;
    optimize_outcome outcome{n == 0 ? 0u : 1u, false, false};
    ko_value_array<int64_t> totals;
    bool negative = false;
    for (uint32_t i = 0; i < n; ++i) {
        totals.append(groups[i].total_size);
        negative = negative || groups[i].total_size < 0;
    }
    const uint32_t discs_before = best.best_discs.count();
    // A group of negative total makes room on its disc, which the bounds do not model; only
    // the bound of one disc is then sure, and the packing is kept.
    if (negative || capacity <= 0 || n == 0) {
        outcome.proven_optimal = discs_before == outcome.lower_bound;
        return outcome;
    }
    const int64_t* sizes = &totals[0];
    outcome.lower_bound = best_lower_bound(sizes, n, capacity);
    working_packing p;
    for (uint32_t i = 0; i < n; ++i) p.disc_of.append(0);
    for (uint32_t d = 0; d < discs_before; ++d) {
        const disc& on = best.best_discs[d];
        for (uint32_t k = 0; k < on.groups.count(); ++k) p.disc_of[on.groups[k]] = d;
    }
    p.discs = discs_before;
    working_packing decreasing;
    first_fit_decreasing(sizes, n, capacity, decreasing);
    const int64_t threshold = compute_fill_threshold(capacity, settings.fill_target);
    ko_array<disc> candidate;
    if (decreasing.discs <= p.discs) {
        discs_of(decreasing, sizes, candidate);
        if (decreasing.discs < p.discs ||
            score_packing(candidate, threshold) < score_packing(best.best_discs, threshold)) {
            p.disc_of.clear();
            for (uint32_t i = 0; i < n; ++i) p.disc_of.append(decreasing.disc_of[i]);
            p.discs = decreasing.discs;
        }
    }
    outcome.ended_by_clock =
        reduce_in_rounds(sizes, n, capacity, outcome.lower_bound, environment, p);
    candidate = ko_array<disc>();
    discs_of(p, sizes, candidate);
    const int64_t score = score_packing(candidate, threshold);
    if (p.discs < discs_before ||
        (p.discs == discs_before && score < score_packing(best.best_discs, threshold))) {
        best.best_discs = candidate;
        best.best_disc_count = p.discs;
        best.best_score = score;
    }
    outcome.proven_optimal = best.best_discs.count() == outcome.lower_bound;
    return outcome;
}

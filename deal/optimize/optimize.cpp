#include "optimize/optimize.h"

#include <algorithm>

#include "model/scoring.h"
#include "parallel_tasks.h"
#include "platform.h"
#include "solvers/disc_reduction.h"
#include "solvers/exact_cover.h"
#include "solvers/exact_fill.h"
#include "solvers/greedy_packings.h"
#include "solvers/lower_bounds.h"
#include "solvers/lp_bound.h"
#include "solvers/overfill_search.h"
#include "splitmix64.h"

namespace {

// Seeded jobs of one round. Their number is fixed, never the thread count, so that the result
// does not depend on it.
constexpr uint32_t round_jobs = 8;
// A list up to this size is searched whole by every job; a larger one in parts.
constexpr uint32_t whole_list_discs = 1024;
constexpr uint32_t whole_list_items = 8192;
constexpr uint32_t part_discs = 256;
constexpr uint32_t part_items = 4096;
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
constexpr uint32_t cover_rounds = 2;
// Lists of up to this many groups get the bound of the linear relaxation, of this much work
// (five to nine seconds on 500 to 1,000 groups) and within a third of the time left.
constexpr uint32_t most_lp_items = 20000;
constexpr uint64_t lp_work = 24000000000ull;
constexpr uint32_t lp_sizes = 512;  // sizes kept apart: their dense inverse takes 2 MB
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

// The seed streams of a round: each kind of seeded draw has its own, so that no two kinds draw
// alike; job w of a round draws on stream + w.
enum seed_stream : uint64_t {
    reduction_stream = 0,     // the disc reduction's own moves
    part_stream = 100,        // the discs drawn into a part of a long list
    restart_stream = 200,     // the order of a whole-list job that starts afresh
    fill_stream = 300,        // the fill onto the bound's discs
    cover_stream = 400,       // the exact cover with the sets of five
    cover_four_stream = 410,  // the exact cover without them
    overfill_stream = 500,    // the search that lets discs overfill
};

uint64_t seed_of(uint64_t round, seed_stream stream, uint32_t job) {
    const uint64_t drawn = stream + job;
    return (round + 1) * 0x9E3779B97F4A7C15ull ^ (drawn + 1) * 0xC2B2AE3D27D4EB4Full;
}

uint64_t moves_for(uint32_t discs, uint32_t idle_rounds) {
    uint64_t moves = round_work / (discs == 0 ? 1 : discs);
    moves = std::min(std::max(moves, least_moves), most_moves);
    return moves << (idle_rounds < most_idle_rounds ? idle_rounds : most_idle_rounds);
}

// First fit over the sizes in an order drawn from `seed`; fills `disc_of` and answers the
// number of discs.
uint32_t shuffled_first_fit(const int64_t* sizes, uint32_t n, int64_t capacity, uint64_t seed,
                            ko_value_array<uint32_t>& disc_of) {
    ko_value_array<uint32_t> order;
    for (uint32_t i = 0; i < n; ++i) order.append(i);
    lcg64 draws(seed);
    for (uint32_t k = n; k > 1; --k) std::swap(order[k - 1], order[draws.below(k)]);
    ko_value_array<int64_t> shuffled;
    for (uint32_t k = 0; k < n; ++k) shuffled.append(sizes[order[k]]);
    working_packing packed;
    first_fit_in_order(&shuffled[0], n, capacity, packed);
    for (uint32_t k = 0; k < n; ++k) disc_of[order[k]] = packed.disc_of[k];
    return packed.discs;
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
                    env.time};
    job.result = reduce_disc_count(r, job.disc_of, job.discs, job.timed_out);
}

// A part of a large list for job `w` of a round: the emptiest discs, where the room to save a
// disc lies, and as many others drawn for the job, up to a few thousand items in all.
void plan_part(const int64_t* sizes, const working_packing& p,
               const ko_value_array<uint32_t>& by_load, const ko_value_array<uint32_t>& first,
               const ko_value_array<uint32_t>& members, int64_t capacity, uint64_t seed,
               round_job& job) {
    const uint32_t emptiest = part_discs / 2;
    ko_value_array<uint32_t> chosen;
    ko_value_array<uint8_t> taken;
    for (uint32_t d = 0; d < p.discs; ++d) taken.append(0);
    uint32_t items = 0;
    auto take = [&](uint32_t d) {
        taken[d] = 1;
        chosen.append(d);
        items += first[d + 1] - first[d];
    };
    for (uint32_t k = 0; k < p.discs && k < emptiest && items < part_items; ++k) take(by_load[k]);
    lcg64 draws(seed);
    for (uint32_t tries = 0;
         chosen.count() < part_discs && items < part_items && tries < 4 * part_discs; ++tries) {
        const uint32_t d = draws.below(p.discs);
        if (taken[d] == 0 && items + (first[d + 1] - first[d]) <= part_items)
            take(d);
    }
    for (uint32_t c = 0; c < chosen.count(); ++c) {
        uint32_t d = chosen[c];
        for (uint32_t m = first[d]; m < first[d + 1]; ++m) {
            job.items.append(members[m]);
            job.sizes.append(sizes[members[m]]);
            job.disc_of.append(c);
        }
    }
    job.discs = chosen.count();
    job.floor = bound_l2(&job.sizes[0], job.sizes.count(), capacity);
}

// The items of every disc together (`members`, disc d from first[d]) and the discs from the
// emptiest up, ties by number.
void index_discs(const int64_t* sizes, const working_packing& p, ko_value_array<uint32_t>& first,
                 ko_value_array<uint32_t>& members, ko_value_array<uint32_t>& by_load) {
    ko_value_array<uint32_t> counts;
    ko_value_array<int64_t> loads;
    for (uint32_t d = 0; d <= p.discs; ++d) {
        first.append(0);
        counts.append(0);
        loads.append(0);
    }
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        ++counts[p.disc_of[i]];
        loads[p.disc_of[i]] += sizes[i];
    }
    for (uint32_t d = 0; d < p.discs; ++d) first[d + 1] = first[d] + counts[d];
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) members.append(0);
    for (uint32_t d = 0; d < p.discs; ++d) counts[d] = 0;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        uint32_t d = p.disc_of[i];
        members[first[d] + counts[d]++] = i;
    }
    for (uint32_t d = 0; d < p.discs; ++d) by_load.append(d);
    std::sort(&by_load[0], &by_load[0] + p.discs, [&loads](uint32_t a, uint32_t b) {
        return loads[a] != loads[b] ? loads[a] < loads[b] : a < b;
    });
}

// Takes a part's result that saved discs: its items get the new discs, and the discs are
// numbered afresh.
void merge_part(const round_job& job, working_packing& p) {
    uint32_t next = p.discs;
    for (uint32_t m = 0; m < job.items.count(); ++m)
        p.disc_of[job.items[m]] = next + job.disc_of[m];
    next += job.result;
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
}

ko_wide sum_of(const int64_t* sizes, uint32_t n) {
    ko_wide total = 0;
    for (uint32_t i = 0; i < n; ++i) total += sizes[i];
    return total;
}

// The jobs of one round of disc reduction. A list up to whole_list_discs and whole_list_items
// is searched whole by every job, half of them from the packing and half afresh from first fit
// in an order drawn for them: a tight packing made heaviest first can leave the search no way
// out, while one that is loose but unordered lets it build its own structure on the way down.
// A longer list is searched in parts, one a job.
void plan_round(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound, uint32_t round,
                uint32_t idle, const working_packing& p, bool whole, round_context& context) {
    ko_value_array<uint32_t> first, members, by_load;
    if (!whole)
        index_discs(sizes, p, first, members, by_load);
    for (uint32_t w = 0; w < round_jobs; ++w) {
        round_job job;
        if (whole) {
            for (uint32_t i = 0; i < n; ++i) job.items.append(i);
            job.sizes.assign(sizes, n);
            job.disc_of = p.disc_of;
            job.discs = p.discs;
            job.floor = bound;
            if (w >= round_jobs / 2)
                job.discs = shuffled_first_fit(sizes, n, capacity,
                                               seed_of(round, restart_stream, w), job.disc_of);
        } else {
            plan_part(sizes, p, by_load, first, members, capacity, seed_of(round, part_stream, w),
                      job);
        }
        job.seed = seed_of(round, reduction_stream, w);
        job.moves = moves_for(job.discs, idle);
        context.jobs.append(job);
    }
}

// Whole-list jobs by the discs they end on (some started afresh, from more discs than the
// packing kept), parts by the discs they saved; the first of equals.
uint32_t best_job(const round_context& context, bool whole) {
    uint32_t chosen = 0;
    for (uint32_t w = 1; w < context.jobs.count(); ++w) {
        const round_job& a = context.jobs[w];
        const round_job& b = context.jobs[chosen];
        if (whole ? a.result < b.result : a.discs - a.result > b.discs - b.result)
            chosen = w;
    }
    return chosen;
}

// Rounds of disc reduction until the bound is met, the clock ends them, or, without a limit,
// most_idle_rounds rounds in a row save nothing. True when the clock ended them.
bool reduce_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                      const optimize_environment& env, working_packing& p) {
    uint32_t idle = 0;
    for (uint32_t round = 0; p.discs > bound && (env.time.limited() || idle < most_idle_rounds);
         ++round) {
        if (env.time.ended())
            return true;
        round_context context;
        context.environment = &env;
        context.capacity = capacity;
        const bool whole = p.discs <= whole_list_discs && n <= whole_list_items;
        plan_round(sizes, n, capacity, bound, round, idle, p, whole, context);
        run_parallel_tasks(context.jobs.count(), env.threads, run_job, &context);
        const round_job& job = context.jobs[best_job(context, whole)];
        const bool saved = whole ? job.result < p.discs : job.result < job.discs;
        if (saved)
            merge_part(job, p);
        idle = saved ? 0 : idle + 1;
        for (uint32_t j = 0; j < context.jobs.count(); ++j)
            if (context.jobs[j].timed_out)
                return true;
    }
    return env.time.ended();
}

// The packing of the first task of a round that found one replaces `p`; false when none did.
template <class task_list>
bool take_first_found(const task_list& tasks, uint32_t n, working_packing& p) {
    for (uint32_t w = 0; w < tasks.count(); ++w) {
        if (tasks[w].found) {
            p.disc_of.clear();
            for (uint32_t i = 0; i < n; ++i) p.disc_of.append(tasks[w].packed.disc_of[i]);
            p.discs = tasks[w].packed.discs;
            return true;
        }
    }
    return false;
}

// Runs one round of seeded searches into `tasks`, `job_of(w)` giving the job of the w-th; their
// number is round_jobs, whatever the number of threads.
template <class task_type, class job_maker>
void run_round(ko_array<task_type>& tasks, const optimize_environment& env,
               void (*run)(void*, uint32_t), job_maker job_of) {
    for (uint32_t w = 0; w < round_jobs; ++w) {
        task_type task;
        task.job = job_of(w);
        tasks.append(task);
    }
    run_parallel_tasks(tasks.count(), env.threads, run, &tasks);
}

// A seeded search of a round that either finds a packing or not.
template <class job_type>
struct search_task {
    job_type job;
    working_packing packed;
    bool found = false;
};

template <class job_type, bool (*search)(const job_type&, working_packing&)>
void run_search(void* context, uint32_t index) {
    search_task<job_type>& task = (*static_cast<ko_array<search_task<job_type>>*>(context))[index];
    task.found = search(task.job, task.packed);
}

// Packs a list that fills `bound` discs exactly as an exact cover, in rounds of seeded
// searches; the first of a round that succeeds replaces `p`.
void cover_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                     const optimize_environment& env, working_packing& p) {
    const time_budget share = env.time.share_of_left(2);
    // First with the sets of up to five groups; then, where that fails, without the sets of
    // five, the groups left covered again by their own (see exact_cover.h). The sets of the
    // first listing serve the second, which lists again only when the first gave up.
    fill_sets sets;
    bool listed = false;
    for (uint32_t most_in_set = 5; most_in_set >= 4; --most_in_set) {
        if (listed) {
            drop_sets_of_five(sets);
        } else {
            const fill_set_listing listing{sizes,         n,     capacity,   bound,
                                           listing_steps, share, most_in_set};
            listed = list_fill_sets(listing, sets);
            if (!listed)
                continue;
        }
        const uint64_t steps = most_in_set == 5 ? cover_steps : two_level_steps;
        optimize_environment round_env = env;
        if (most_in_set < 5)
            round_env.threads = std::min(env.threads, two_level_threads);
        for (uint32_t round = 0; round < cover_rounds; ++round) {
            if (share.ended())
                return;
            ko_array<search_task<exact_cover_job>> tasks;
            run_round(tasks, round_env, run_search<exact_cover_job, exact_cover_packing>,
                      [&](uint32_t w) {
                          return exact_cover_job{
                              &sets,
                              capacity,
                              bound,
                              steps << (2 * round),
                              round == 0 && w == 0
                                  ? 0
                                  : seed_of(round,
                                            most_in_set == 5 ? cover_stream : cover_four_stream, w),
                              share};
                      });
            if (take_first_found(tasks, n, p))
                return;
        }
    }
}

struct fill_task {
    exact_fill_job job;
    working_packing packed;
    working_packing nearest;
    bool found = false;
};

void run_fill(void* context, uint32_t index) {
    fill_task& task = (*static_cast<ko_array<fill_task>*>(context))[index];
    task.found = exact_fill_packing(task.job, task.packed, task.nearest);
}

// Packs the list onto `bound` discs by the search that goes back on its choices, in rounds of
// seeded searches; the first of a round that succeeds replaces `p`. When none does, the
// nearest packing of the last round on no more discs than `p` (the first of equals) does: its
// many full discs give the disc reduction a start with the room to spare in a few discs.
void fill_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                    const optimize_environment& env, working_packing& p) {
    constexpr uint32_t none_chosen = 0xFFFFFFFF;
    const time_budget share = env.time.share_of_left(2);
    working_packing nearest;
    for (uint32_t round = 0; round < fill_rounds; ++round) {
        if (share.ended())
            break;
        ko_array<fill_task> tasks;
        run_round(tasks, env, run_fill, [&](uint32_t w) {
            return exact_fill_job{sizes,
                                  n,
                                  capacity,
                                  bound,
                                  fill_steps << (2 * round),
                                  round == 0 && w == 0 ? 0 : seed_of(round, fill_stream, w),
                                  share};
        });
        if (take_first_found(tasks, n, p))
            return;
        uint32_t chosen = none_chosen;
        for (uint32_t w = 0; w < tasks.count(); ++w) {
            const working_packing& near = tasks[w].nearest;
            if (near.discs != 0 &&
                (chosen == none_chosen || near.discs < tasks[chosen].nearest.discs))
                chosen = w;
        }
        // A round the clock cut short may have filled nothing: the last round's packing stays.
        if (chosen != none_chosen) {
            nearest.disc_of.clear();
            const working_packing& near = tasks[chosen].nearest;
            for (uint32_t i = 0; i < n; ++i) nearest.disc_of.append(near.disc_of[i]);
            nearest.discs = near.discs;
        }
    }
    if (nearest.discs != 0 && nearest.discs <= p.discs) {
        p.disc_of.clear();
        for (uint32_t i = 0; i < n; ++i) p.disc_of.append(nearest.disc_of[i]);
        p.discs = nearest.discs;
    }
}

// Packs the list onto one disc fewer than `p` by the search that lets discs overfill, in
// rounds of seeded searches, and again on one fewer each time a round succeeds (the first of
// its searches that does replaces `p`), until the bound or a round without success.
void overfill_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                        const optimize_environment& env, working_packing& p) {
    const time_budget share = env.time.share_of_left(2);
    uint32_t round = 0;
    while (p.discs > bound && round < overfill_rounds) {
        if (share.ended())
            return;
        ko_array<search_task<overfill_job>> tasks;
        run_round(tasks, env, run_search<overfill_job, overfill_packing>, [&](uint32_t w) {
            return overfill_job{sizes,
                                n,
                                capacity,
                                p.discs - 1,
                                overfill_steps << (2 * round),
                                seed_of(round, overfill_stream, w),
                                share};
        });
        round = take_first_found(tasks, n, p) ? 0 : round + 1;
    }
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

namespace {

// One run of the mode: the groups as sizes, the packing it works on (from the search's), and
// the scores it is compared by.
struct mode_state {
    ko_value_array<int64_t> totals;  // the groups' sizes, in the order of the group list
    const int64_t* sizes = nullptr;
    uint32_t n = 0;
    int64_t capacity = 0;
    int64_t threshold = 0;  // the fill threshold of the scores
    uint32_t discs_before = 0;
    bool unpacked = false;  // the search ran no trial: one group per disc to start from
    working_packing p;
    ko_wide search_score = 0;
    ko_wide kept_score = 0;
};

// The search's packing as the mode's start. A search that ran no trial leaves no packing at
// all: the mode then starts from one group per disc, and anything it finds packs the groups
// better than nothing.
void start_from_the_search(const best_packing& best, mode_state& m) {
    m.unpacked = m.discs_before == 0;
    m.p.disc_of.fill(0, m.n);
    if (m.unpacked)
        for (uint32_t i = 0; i < m.n; ++i) m.p.disc_of[i] = i;
    for (uint32_t d = 0; d < m.discs_before; ++d) {
        const disc& on = best.best_discs[d];
        for (uint32_t k = 0; k < on.groups.count(); ++k) m.p.disc_of[on.groups[k]] = d;
    }
    m.p.discs = m.unpacked ? m.n : m.discs_before;
    m.search_score = wide_score_packing(best.best_discs, m.threshold);
    m.kept_score = m.unpacked ? ko_wide(INT64_MAX) + 1 : m.search_score;
}

// First fit heaviest first, then (on lists short enough) the minimum-slack packing: each
// replaces the packing when it uses fewer discs, or as many with a lower score.
void greedy_packings(mode_state& m, uint32_t bound) {
    ko_array<disc> candidate;
    for (uint32_t method = 0; method < 2 && m.p.discs > bound; ++method) {
        working_packing built;
        if (method == 0)
            first_fit_decreasing(m.sizes, m.n, m.capacity, built);
        else if (m.n <= most_slack_items)
            minimum_bin_slack(m.sizes, m.n, m.capacity, built);
        else
            continue;
        if (built.discs > m.p.discs)
            continue;
        candidate = ko_array<disc>();
        discs_of(built, m.sizes, candidate);
        const ko_wide score = wide_score_packing(candidate, m.threshold);
        if (built.discs < m.p.discs || score < m.kept_score) {
            m.p.disc_of = built.disc_of;
            m.p.discs = built.discs;
            m.kept_score = score;
        }
    }
}

// The bound of the linear relaxation, where the combinatorial bounds may stop short: its
// proof of optimality ends the mode, and the searches below aim at its discs. A list whose
// total fills the bound's discs exactly has its relaxation at the bound whenever a packing
// there exists: the exact cover is for it.
uint32_t relaxation_bound(const mode_state& m, uint32_t bound, const time_budget& time) {
    if (m.p.discs <= bound || m.n > most_lp_items ||
        ko_wide(m.capacity) * bound == sum_of(m.sizes, m.n))
        return bound;
    const lp_bound_job job{m.sizes,   m.n,     m.capacity, bound,
                           m.p.discs, lp_work, lp_sizes,   time.share_of_left(3)};
    return lp_lower_bound(job);
}

// A list whose total leaves room on the bound's discs is first packed by the search that
// lets discs overfill, which reaches closer packings of such lists than the fill. That
// search, which only weighs the total overfill, finds few exact fills: a list that fills
// the bound's discs exactly is tried as an exact cover after the fill instead (the fill
// settles most such lists of small capacities, which have so many exact fills that a cover
// takes longer to choose among them). Disc reduction ends the mode; true when the clock did.
bool repack_towards(mode_state& m, uint32_t bound, const optimize_environment& environment) {
    const int64_t* sizes = m.sizes;
    const ko_wide total = sum_of(sizes, m.n);
    const bool exactly_full = ko_wide(m.capacity) * bound == total;
    if (m.p.discs > bound && m.n <= most_overfill_items && !exactly_full && total <= INT64_MAX)
        overfill_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
    if (m.p.discs > bound && m.n <= most_fill_items)
        fill_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
    if (m.p.discs > bound && exactly_full)
        cover_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
    return reduce_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
}

// The mode's packing replaces the search's when it uses fewer discs, or as many with a lower
// score (always where the search left none).
void keep_if_better(const mode_state& m, best_packing& best) {
    ko_array<disc> candidate;
    discs_of(m.p, m.sizes, candidate);
    const ko_wide score = wide_score_packing(candidate, m.threshold);
    if (m.unpacked || m.p.discs < m.discs_before ||
        (m.p.discs == m.discs_before && score < m.search_score)) {
        best.best_discs = candidate;
        best.best_disc_count = m.p.discs;
        best.best_score = score > INT64_MAX ? INT64_MAX : static_cast<int64_t>(score);
    }
}

}  // namespace

optimize_outcome optimize_packing(const ko_array<file_group>& groups, best_packing& best,
                                  const deal_settings& settings,
                                  const optimize_environment& environment) {
    mode_state m;
    m.n = groups.count();
    m.capacity = settings.capacity;
    optimize_outcome outcome{m.n == 0 ? 0u : 1u, false, false};
    bool negative = false;
    for (uint32_t i = 0; i < m.n; ++i) {
        m.totals.append(groups[i].total_size);
        negative = negative || groups[i].total_size < 0;
    }
    m.discs_before = best.best_discs.count();
    // A group of negative total makes room on its disc, which the bounds do not model; only
    // the bound of one disc is then sure, and the packing is kept.
    if (negative || m.capacity <= 0 || m.n == 0) {
        outcome.proven_optimal = m.discs_before == outcome.lower_bound;
        return outcome;
    }
    m.sizes = &m.totals[0];
    m.threshold = compute_fill_threshold(m.capacity, settings.fill_target);
    outcome.lower_bound = best_lower_bound(m.sizes, m.n, m.capacity);
    start_from_the_search(best, m);
    greedy_packings(m, outcome.lower_bound);
    outcome.lower_bound = relaxation_bound(m, outcome.lower_bound, environment.time);
    outcome.ended_by_clock = repack_towards(m, outcome.lower_bound, environment);
    keep_if_better(m, best);
    outcome.proven_optimal = best.best_discs.count() == outcome.lower_bound;
    return outcome;
}

#include "optimize/optimize.h"

#include <algorithm>

#include "model/scoring.h"
#include "optimize/reduction_rounds.h"
#include "optimize/seed_streams.h"
#include "optimize/tuning.h"
#include "parallel_tasks.h"
#include "platform.h"
#include "solvers/cover_relaxation.h"
#include "solvers/disc_reduction.h"
#include "solvers/exact_cover.h"
#include "solvers/exact_fill.h"
#include "solvers/greedy_packings.h"
#include "solvers/lone_groups.h"
#include "solvers/lower_bounds.h"
#include "solvers/lp_bound.h"
#include "solvers/overfill_search.h"
#include "solvers/relaxation_dive.h"
#include "splitmix64.h"

namespace {

// The total of the sizes, in 128 bits.
ko_wide sum_of(const int64_t* sizes, uint32_t n) {
    ko_wide total = 0;
    for (uint32_t i = 0; i < n; ++i) total += sizes[i];
    return total;
}

// The time the discs of a packing of n groups take to make and sort, kept from the searches
// under a time limit.
int32_t discs_time_ms(uint32_t n) {
    return static_cast<int32_t>(uint64_t(n) * discs_time_ns / 1000000);
}

// The packing of the first task of a round that found one replaces `p`; false when none did.
template <class task_list>
bool take_first_found(const task_list& tasks, uint32_t n, working_packing& p) {
    for (uint32_t w = 0; w < tasks.count(); ++w) {
        if (tasks[w].found) {
            p.disc_of.assign(&tasks[w].packed.disc_of[0], n);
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

// True when the listing holds a set of five groups.
bool holds_sets_of_five(const fill_sets& sets) {
    for (uint32_t r = 0; r + 1 < sets.set_start.count(); ++r)
        if (sets.set_start[r + 1] - sets.set_start[r] == 5)
            return true;
    return false;
}

// A job of the cover's rounds: Algorithm X in one of its orders, or the search by the relaxation
// of the cover.
struct cover_round_job {
    exact_cover_job cover;
    bool by_relaxation;
};

bool cover_round_packing(const cover_round_job& job, working_packing& p) {
    return job.by_relaxation ? relaxation_cover_packing(job.cover, p)
                             : exact_cover_packing(job.cover, p);
}

// Packs a list that fills `bound` discs exactly (within less room than a group) as an exact
// cover, in rounds of seeded searches; the first of a round that succeeds replaces `p`, and
// true tells that one did.
bool cover_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                     const optimize_environment& env, working_packing& p) {
    const time_budget share = env.time.share_of_left(cover_share[1], cover_share[0]);
    // First with the sets of up to five groups; then, where that fails, without the sets of
    // five, the groups left covered again by their own (see exact_cover.h). The sets of the
    // first listing serve the second, which lists again only when the first gave up.
    fill_sets sets;
    bool listed = false;
    for (uint32_t most_in_set = 5; most_in_set >= 4; --most_in_set) {
        if (listed) {
            drop_sets_of_five(sets);
        } else {
            const fill_set_listing listing{sizes,         n,     capacity,    bound,
                                           listing_steps, share, most_in_set, cover_sets_per_group};
            listed = list_fill_sets(listing, sets);
            if (!listed)
                continue;
        }
        const uint64_t steps = most_in_set == 5 ? cover_steps : two_level_steps;
        optimize_environment round_env = env;
        if (most_in_set < 5)
            round_env.threads = std::min(env.threads, two_level_threads);
        // Where the listing holds no set of five, the pass without them would search the same
        // sets on two threads: a round more on all of them comes first.
        const uint32_t rounds =
            cover_rounds + (most_in_set == 5 && !holds_sets_of_five(sets) ? 1 : 0);
        for (uint32_t round = 0; round < rounds; ++round) {
            if (share.ended())
                return false;
            ko_array<search_task<cover_round_job>> tasks;
            run_round(
                tasks, round_env, run_search<cover_round_job, cover_round_packing>,
                [&](uint32_t w) {
                    const bool by_relaxation = most_in_set == 5 && w == relaxation_cover_job &&
                                               n <= most_relaxation_groups;
                    return cover_round_job{
                        {&sets, capacity, bound, steps << (2 * round),
                         round == 0 && w == 0
                             ? 0
                             : seed_of(round, most_in_set == 5 ? cover_stream : cover_four_stream,
                                       w),
                         share, exact_cover_job().most_left, cover_orders[w % cover_order_count]},
                        by_relaxation};
                });
            if (take_first_found(tasks, n, p))
                return true;
        }
    }
    return false;
}

// The groups no other fits beside go alone: the room the others leave on the bound's discs
// left, -1 where they overfill them or there are none.
ko_wide room_once_split(const lone_split& split, int64_t capacity, uint32_t bound) {
    const uint32_t n = split.others.count();
    if (n == 0 || split.lone.count() >= bound)
        return -1;
    const ko_wide room =
        ko_wide(capacity) * (bound - split.lone.count()) - sum_of(&split.other_sizes[0], n);
    return room >= 0 ? room : -1;
}

// Where the others fill those discs exactly, or within a small part of their lightest group
// (as sizes on a grid of a part of a disc do), they are packed as an exact cover. True when the
// list is such a one. With more room, the sets that fill a disc to within it are too many for
// the cover, and the search that lets discs overfill does better.
bool tight_once_split(const lone_split& split, int64_t capacity, uint32_t bound) {
    const ko_wide room = room_once_split(split, capacity, bound);
    if (room < 0)
        return false;
    const int64_t lightest =
        *std::min_element(&split.other_sizes[0], &split.other_sizes[0] + split.other_sizes.count());
    return room <= lightest / most_room_part;
}

// The exact cover of the groups that do not go alone, onto the bound's discs they leave, the
// lone groups each on one of the discs after; a cover found replaces `p`.
void cover_the_others(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                      const lone_split& split, const optimize_environment& env,
                      working_packing& p) {
    const uint32_t lone = split.lone.count(), others_bound = bound - lone;
    if (lone == 0) {
        cover_in_rounds(sizes, n, capacity, bound, env, p);
        return;
    }
    working_packing others;
    if (!cover_in_rounds(&split.other_sizes[0], split.others.count(), capacity, others_bound, env,
                         others))
        return;
    for (uint32_t k = 0; k < split.others.count(); ++k)
        p.disc_of[split.others[k]] = others.disc_of[k];
    for (uint32_t k = 0; k < lone; ++k) p.disc_of[split.lone[k]] = others_bound + k;
    p.discs = bound;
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
            const working_packing& near = tasks[chosen].nearest;
            nearest.disc_of.assign(&near.disc_of[0], n);
            nearest.discs = near.discs;
        }
    }
    if (nearest.discs != 0 && nearest.discs <= p.discs) {
        p.disc_of.assign(&nearest.disc_of[0], n);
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

// The packing of the task of a round that found the fewest discs (the first of equals)
// replaces `p`; false when none found one.
template <class task_list>
bool take_fewest_found(const task_list& tasks, uint32_t n, working_packing& p) {
    uint32_t chosen = none;
    for (uint32_t w = 0; w < tasks.count(); ++w)
        if (tasks[w].found &&
            (chosen == none || tasks[w].packed.discs < tasks[chosen].packed.discs))
            chosen = w;
    if (chosen == none)
        return false;
    p.disc_of.assign(&tasks[chosen].packed.disc_of[0], n);
    p.discs = tasks[chosen].packed.discs;
    return true;
}

// The choices at which a dive of a round departs from the best set: in the first round none or
// the first, one job each for each finish; then seeded, about one choice in four of the first
// sixteen.
uint64_t dive_discrepancies(uint32_t round, uint32_t job) {
    if (round == 0)
        return job / dive_finishes;
    splitmix64 draws(seed_of(round, dive_stream, job));
    return draws.next() & draws.next() & 0xFFFF;
}

// Packs the list by rounds of seeded dives into its relaxation, all from one solution of it,
// while they find fewer discs than `p` and have not reached the bound.
void dive_in_rounds(dive_root& root, uint32_t n, uint32_t bound, const optimize_environment& env,
                    working_packing& p) {
    const time_budget share = env.time.share_of_left(4);
    if (!root.solve(dive_rows, dive_root_work, share))
        return;
    for (uint32_t round = 0; round < dive_rounds && p.discs > bound; ++round) {
        if (share.ended())
            return;
        ko_array<search_task<relaxation_dive_job>> tasks;
        run_round(tasks, env, run_search<relaxation_dive_job, relaxation_dive_packing>,
                  [&](uint32_t w) {
                      return relaxation_dive_job{&root,
                                                 bound,
                                                 p.discs,
                                                 dive_work << (2 * round),
                                                 dive_discrepancies(round, w),
                                                 dive_finish[w % dive_finishes],
                                                 share};
                  });
        take_fewest_found(tasks, n, p);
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
    bool touched = false;  // `p` may differ from the search's packing (else it is the same)
    lone_split split;      // the groups that go alone, and the others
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

// First fit heaviest first, then (on lists short enough, and within `time`: half of what is
// left, so that the searches after it keep the rest) the minimum-slack packing: each replaces
// the packing when it uses fewer discs, or as many with a lower score.
void greedy_packings(mode_state& m, uint32_t bound, const time_budget& time) {
    ko_array<disc> candidate;
    for (uint32_t method = 0; method < 2 && m.p.discs > bound; ++method) {
        working_packing built;
        if (method == 0 ? !first_fit_decreasing(m.sizes, m.n, m.capacity, built, time)
                        : m.n > most_slack_items ||
                              !minimum_bin_slack(m.sizes, m.n, m.capacity, time, built))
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
            m.touched = true;
        }
    }
}

// The bound of the linear relaxation, where the combinatorial bounds may stop short: its
// proof of optimality ends the mode, and the searches below aim at its discs. A list whose
// total fills the bound's discs exactly (once the groups that go alone have theirs) has its
// relaxation at the bound whenever a packing there exists: the exact cover is for it. (With
// any room left, the relaxation may still prove a disc more, as where a fifth to half of a disc
// each leaves 18 discs a few thousand bytes in all.)
// Its column generation stays in `root` for the dives.
uint32_t relaxation_bound(const mode_state& m, uint32_t bound, dive_root& root) {
    if (m.p.discs <= bound || m.n > most_lp_items ||
        room_once_split(m.split, m.capacity, bound) == 0)
        return bound;
    return root.bound();
}

// The job of the bound of the linear relaxation, and of the root of the dives.
lp_bound_job relaxation_job(const mode_state& m, uint32_t bound, const time_budget& time) {
    return lp_bound_job{m.sizes,   m.n,     m.capacity, bound,
                        m.p.discs, lp_work, lp_sizes,   time.share_of_left(3)};
}

// Dives into the relaxation come first: on lists of a few groups a disc they reach the bound
// the other searches miss, within a quarter of the time. A list whose total leaves room on
// the bound's discs is then packed by the search that lets discs overfill, which reaches closer
// packings of such lists than the fill. That search, which only weighs the total overfill, finds
// few exact fills: a list that fills the bound's discs exactly, once the groups that go alone
// have theirs, is tried as an exact cover after the fill instead (the fill settles most such
// lists of small capacities, which have so many exact fills that a cover takes longer to choose
// among them). Disc reduction ends the mode; true when the clock did.
bool repack_towards(mode_state& m, uint32_t bound, const optimize_environment& environment,
                    dive_root& root) {
    const int64_t* sizes = m.sizes;
    const ko_wide total = sum_of(sizes, m.n);
    const bool tight = tight_once_split(m.split, m.capacity, bound);
    if (m.p.discs > bound && m.n <= most_dive_items)
        dive_in_rounds(root, m.n, bound, environment, m.p);
    if (m.p.discs > bound && m.n <= most_overfill_items && !tight && total <= INT64_MAX)
        overfill_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
    if (m.p.discs > bound && m.n <= most_fill_items) {
        fill_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
        m.touched = true;  // its nearest packing may replace one of as many discs
    }
    if (m.p.discs > bound && tight)
        cover_the_others(sizes, m.n, m.capacity, bound, m.split, environment, m.p);
    const bool ended_by_clock = reduce_in_rounds(sizes, m.n, m.capacity, bound, environment, m.p);
    // The other searches change the packing only for one on fewer discs.
    m.touched = m.touched || m.p.discs != m.discs_before;
    return ended_by_clock;
}

// The mode's packing replaces the search's when it uses fewer discs, or as many with a lower
// score (always where the search left none).
void keep_if_better(const mode_state& m, best_packing& best) {
    // The search's own packing, untouched, scores as it did and replaces nothing: on long lists
    // that the time limit ends early, making its discs again would cost more than the limit.
    if (!m.touched && !m.unpacked)
        return;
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
    // The searches end early enough to leave the making of the discs its time.
    const optimize_environment searches{environment.time.ending_earlier(discs_time_ms(m.n)),
                                        environment.threads};
    outcome.lower_bound = best_lower_bound(m.sizes, m.n, m.capacity, searches.time);
    split_lone_groups(m.sizes, m.n, m.capacity, m.split);
    start_from_the_search(best, m);
    greedy_packings(m, outcome.lower_bound, searches.time.share_of_left(2));
    dive_root root(relaxation_job(m, outcome.lower_bound, searches.time));
    outcome.lower_bound = relaxation_bound(m, outcome.lower_bound, root);
    outcome.ended_by_clock = repack_towards(m, outcome.lower_bound, searches, root);
    keep_if_better(m, best);
    outcome.proven_optimal = best.best_discs.count() == outcome.lower_bound;
    return outcome;
}

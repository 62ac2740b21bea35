#include "optimize/reduction_rounds.h"

#include <algorithm>

#include "ko_wide.h"
#include "optimize/seed_streams.h"
#include "optimize/tuning.h"
#include "parallel_tasks.h"
#include "solvers/disc_reduction.h"
#include "solvers/greedy_packings.h"
#include "solvers/lower_bounds.h"
#include "splitmix64.h"

namespace {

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
    order.fill_counting(n);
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
    bool gathers = false;  // a part that gathers its room (hold_room_aside)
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

// A part whose discs cannot spare one (their room adds up to less than a disc, or the bound says
// so) gathers room instead: a stand-in item of gather_share of that room, on a disc of its own,
// that the job must fit onto the part's other discs. Where it does, one disc keeps that much room
// once the stand-in is dropped, so the emptiest discs of the next round hold more room between
// them, until a part of them can spare a disc. A long list of many small groups leaves its room a
// sliver on each of thousands of discs, out of reach of any part without it.
void hold_room_aside(int64_t capacity, round_job& job) {
    ko_wide total = 0;
    for (uint32_t i = 0; i < job.sizes.count(); ++i) total += job.sizes[i];
    const ko_wide room = ko_wide(job.discs) * capacity - total;
    const ko_wide stand_in = std::min<ko_wide>(room * gather_share[0] / gather_share[1], capacity);
    if (stand_in <= 0)
        return;
    job.sizes.append(int64_t(stand_in));
    job.disc_of.append(job.discs);
    job.floor = job.discs;
    job.discs += 1;
    job.gathers = true;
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
    taken.fill(0, p.discs);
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
    if (job.floor >= job.discs)
        hold_room_aside(capacity, job);
}

// The items of every disc together (`members`, disc d from first[d]) and the discs from the
// emptiest up, ties by number.
void index_discs(const int64_t* sizes, const working_packing& p, ko_value_array<uint32_t>& first,
                 ko_value_array<uint32_t>& members, ko_value_array<uint32_t>& by_load) {
    ko_value_array<uint32_t> counts;
    ko_value_array<int64_t> loads;
    first.fill(0, p.discs + 1);
    counts.fill(0, p.discs + 1);
    loads.fill(0, p.discs + 1);
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        ++counts[p.disc_of[i]];
        loads[p.disc_of[i]] += sizes[i];
    }
    for (uint32_t d = 0; d < p.discs; ++d) first[d + 1] = first[d] + counts[d];
    members.fill(0, p.disc_of.count());
    for (uint32_t d = 0; d < p.discs; ++d) counts[d] = 0;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        uint32_t d = p.disc_of[i];
        members[first[d] + counts[d]++] = i;
    }
    by_load.fill_counting(p.discs);
    std::sort(&by_load[0], &by_load[0] + p.discs, [&loads](uint32_t a, uint32_t b) {
        return loads[a] != loads[b] ? loads[a] < loads[b] : a < b;
    });
}

// Discs a part's job saved (fitting the stand-in of a part that gathers saves none).
int32_t discs_saved(const round_job& job) {
    return int32_t(job.discs - job.result) - (job.gathers ? 1 : 0);
}

// Takes a part's result that saved discs or gathered room: its items get the new discs (the
// stand-in has none), and the discs are numbered afresh.
void merge_part(const round_job& job, working_packing& p) {
    uint32_t next = p.discs;
    for (uint32_t m = 0; m < job.items.count(); ++m)
        p.disc_of[job.items[m]] = next + job.disc_of[m];
    next += job.result;
    ko_value_array<uint32_t> renumbered;
    renumbered.fill(0xFFFFFFFF, next);
    uint32_t discs = 0;
    for (uint32_t i = 0; i < p.disc_of.count(); ++i) {
        uint32_t& r = renumbered[p.disc_of[i]];
        if (r == 0xFFFFFFFF)
            r = discs++;
        p.disc_of[i] = r;
    }
    p.discs = discs;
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
            job.items.fill_counting(n);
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

// Parts by the discs they saved, then one that gathered room above one that did nothing.
int32_t part_rank(const round_job& job) {
    const int32_t saved = discs_saved(job);
    return saved > 0 ? 2 * saved : (job.result < job.discs ? 1 : 0);
}

// Whole-list jobs by the discs they end on (some started afresh, from more discs than the
// packing kept), parts by part_rank; the first of equals.
uint32_t best_job(const round_context& context, bool whole) {
    uint32_t chosen = 0;
    for (uint32_t w = 1; w < context.jobs.count(); ++w) {
        const round_job& a = context.jobs[w];
        const round_job& b = context.jobs[chosen];
        if (whole ? a.result < b.result : part_rank(a) > part_rank(b))
            chosen = w;
    }
    return chosen;
}

// Without a time limit, rounds go on while a disc was saved in the last most_idle_rounds, or
// the last rounds gathered room, up to most_gather_rounds of them in a row.
bool rounds_go_on(const optimize_environment& env, uint32_t idle, uint32_t gathering) {
    return env.time.limited() || idle < most_idle_rounds ||
           (gathering > 0 && gathering <= most_gather_rounds);
}

}  // namespace

// Rounds of disc reduction until the bound is met, the clock ends them, or, without a limit,
// rounds_go_on says there is nothing left to try. True when the clock ended them.
bool reduce_in_rounds(const int64_t* sizes, uint32_t n, int64_t capacity, uint32_t bound,
                      const optimize_environment& env, working_packing& p) {
    uint32_t idle = 0;       // rounds in a row without a disc saved
    uint32_t gathering = 0;  // of them, the last ones that gathered room
    for (uint32_t round = 0; p.discs > bound && rounds_go_on(env, idle, gathering); ++round) {
        if (env.time.ended())
            return true;
        round_context context;
        context.environment = &env;
        context.capacity = capacity;
        const bool whole = p.discs <= whole_list_discs && n <= whole_list_items;
        plan_round(sizes, n, capacity, bound, round, idle, p, whole, context);
        // Planning the parts of a long list reads all of it: the time may be up already.
        if (env.time.ended())
            return true;
        run_parallel_tasks(context.jobs.count(), env.threads, run_job, &context);
        const round_job& job = context.jobs[best_job(context, whole)];
        const bool saved = whole ? job.result < p.discs : discs_saved(job) > 0;
        const bool gathered = !whole && !saved && job.result < job.discs;
        if (saved || gathered)
            merge_part(job, p);
        idle = saved ? 0 : idle + 1;
        gathering = gathered ? gathering + 1 : 0;
        for (uint32_t j = 0; j < context.jobs.count(); ++j)
            if (context.jobs[j].timed_out)
                return true;
    }
    return env.time.ended();
}

#include "exchange.h"

#include <cstdlib>

namespace {

// Appends each combination to the list.
struct appending_sink {
    ko_array<combination>& list;
    void take(const combination& working) { list.append(working); }
};

// Writes each combination over the next record already in the list, appending only past its
// end, so that rebuilding a cache reuses its records instead of allocating them afresh. What
// lies beyond `filled` afterwards is stale and is cut off by the caller.
struct reusing_sink {
    ko_array<combination>& list;
    uint32_t filled;
    void take(const combination& working) {
        if (filled == list.count()) {
            list.append(working);
        } else {
            ko_value_array<uint32_t>& positions = list[filled].positions;
            while (positions.count() != 0) positions.remove_at(positions.count() - 1);
            for (uint32_t k = 0; k < working.positions.count(); ++k) {
                positions.append(working.positions[k]);
            }
        }
        ++filled;
    }
};

template <class sink>
uint32_t enumerate_into(sink& out, combination& working, uint32_t pool, uint32_t size,
                        uint32_t start, uint32_t budget) {
    if (budget == 0)
        return 0;
    if (size == 0) {
        out.take(working);
        return budget - 1;
    }
    if (size > pool)
        return 0;
    for (uint32_t v = start; v < pool - size + 1 && budget != 0; ++v) {
        working.positions.append(v);
        budget = enumerate_into(out, working, pool, size - 1, v + 1, budget);
        working.positions.remove_at(working.positions.count() - 1);
    }
    return budget;
}

}  // namespace

uint32_t enumerate_combinations(ko_array<combination>& list, combination& working, uint32_t pool,
                                uint32_t size, uint32_t start, uint32_t budget) {
    appending_sink out{list};
    return enumerate_into(out, working, pool, size, start, budget);
}

void build_combination_cache(const disc& d, combination_cache& cache, uint32_t level,
                             const ko_array<file_group>& groups, uint32_t combination_limit) {
    uint32_t pool = d.groups.count() < level ? d.groups.count() : level;
    ko_array<combination>& list = cache.combinations;
    reusing_sink out{list, 0};
    combination working;
    // Smallest subsets first, so that a cap drops the largest ones.
    for (uint32_t n = 0; n <= pool; ++n) {
        enumerate_into(out, working, pool, n, 0, combination_limit - out.filled);
        if (out.filled == combination_limit)
            break;
    }
    list.resize(out.filled);
    for (uint32_t c = 0; c < list.count(); ++c) {
        combination& each = list[c];
        int64_t total = 0;
        for (uint32_t k = 0; k < each.positions.count(); ++k) {
            total += groups[d.groups[each.positions[k]]].total_size;
        }
        each.total_size = total;
    }
    std::qsort(list.item_table(), list.count(), sizeof(combination*),
               compare_total_descending<combination>);
    cache.level = level;
}

// Both lists are heaviest first, so one walk that advances either side finds the largest gain
// that keeps the target within the capacity and leaves the pair at least as unequal as before.
// The order of the rules decides which of several equal gains is taken; keep it.
bool find_best_exchange(const disc& target, const disc& source,
                        const combination_cache& target_cache,
                        const combination_cache& source_cache, int64_t capacity,
                        exchange_candidate& found) {
    const ko_array<combination>& outgoing = target_cache.combinations;
    const ko_array<combination>& incoming = source_cache.combinations;
    const int64_t target_total = target.total_size;
    const int64_t source_total = source.total_size;
    const uint32_t outgoing_count = outgoing.count();
    const uint32_t incoming_count = incoming.count();
    int64_t best = 0;
    bool any = false;
    uint32_t p = 0, q = 0;
    while (p < outgoing_count && q < incoming_count) {
        const combination& a = outgoing[p];
        const combination& b = incoming[q];
        const int64_t d = b.total_size - a.total_size;
        if (d < 0 || target_total + d > capacity) {
            ++q;
            continue;
        }
        if (d <= best || source_total > target_total + d) {
            ++p;
            continue;
        }
        bool take;
        if (target_total + d != source_total) {
            take = true;
        } else {
            // The pair would only trade totals: worth it only when the disc that ends with more
            // groups is the one that holds more already.
            uint32_t target_groups = target.groups.count();
            uint32_t source_groups = source.groups.count();
            take = b.positions.count() > a.positions.count() ? source_groups < target_groups
                                                             : source_groups > target_groups;
        }
        if (take) {
            found.outgoing_index = p;
            found.incoming_index = q;
            found.gain = d;
            best = d;
            any = true;
        }
        ++p;
    }
    return any;
}

int64_t compute_auto_ignore_size(const ko_array<disc>& discs, int64_t capacity) {
    const uint32_t count = discs.count();
    // A single disc forms no pair; its value would need a division by zero.
    if (count == 1)
        return 0;
    int64_t sum = 0, largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t free_space = capacity - discs[i].total_size;
        sum += free_space;
        if (free_space > largest)
            largest = free_space;
    }
    // With no disc the divisor wraps to 4294967295 and the answer is 0.
    return (sum - largest) / static_cast<int64_t>(static_cast<uint32_t>(count - 1));
}

void drop_empty_discs(ko_array<disc>& discs, ko_array<combination_cache>& caches,
                      ko_array<uint32_t>& settled_levels) {
    uint32_t i = 0;
    while (i < discs.count()) {
        if (discs[i].groups.count() == 0) {
            discs.remove_at(i);
            caches.remove_at(i);
            settled_levels.remove_at(i);
        } else {
            ++i;
        }
    }
}

void apply_exchange(exchange_run& run, uint32_t target, uint32_t source,
                    const exchange_candidate& candidate) {
    disc& t = run.discs[target];
    disc& s = run.discs[source];
    const combination& outgoing = run.caches[target].combinations[candidate.outgoing_index];
    const combination& incoming = run.caches[source].combinations[candidate.incoming_index];
    // Last position first, so that the positions still to come stay where they were; the
    // groups received therefore land in the reverse of their former order.
    for (uint32_t k = outgoing.positions.count(); k-- > 0;) {
        uint32_t x = outgoing.positions[k];
        s.groups.append(t.groups[x]);
        t.groups.remove_at(x);
    }
    // These positions lie below the source's former count, clear of what was just appended.
    for (uint32_t k = incoming.positions.count(); k-- > 0;) {
        uint32_t x = incoming.positions[k];
        t.groups.append(s.groups[x]);
        s.groups.remove_at(x);
    }
    t.total_size += candidate.gain;
    s.total_size -= candidate.gain;
    run.again = true;
    run.changed = true;
    run.settled_levels[target] = level_changed;
    run.settled_levels[source] = level_changed;
    run.caches[target].level = 0;
    run.caches[source].level = 0;
    if (run.progress_shown)
        std::fputc('.', run.console);
}

namespace {

void bring_up_to_date(exchange_run& run, uint32_t position, uint32_t level) {
    combination_cache& cache = run.caches[position];
    if (cache.level != level) {
        build_combination_cache(run.discs[position], cache, level, run.groups,
                                run.settings.combination_limit);
    }
}

// One pass over every ordered pair of discs. Returns false on a time-out.
bool exchange_pass(exchange_run& run, uint32_t level, time_check& check) {
    const int64_t capacity = run.settings.capacity;
    const uint32_t count = run.discs.count();
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = 0; j < count; ++j) {
            if (check.timed_out())
                return false;
            if (i == j)
                continue;
            // Both settled above this level and unchanged since: nothing new to find.
            if (run.settled_levels[i] > level && run.settled_levels[j] > level)
                continue;
            const int64_t ignore_size = run.settings.ignore_size;
            if (capacity - run.discs[i].total_size <= ignore_size)
                continue;
            bring_up_to_date(run, i, level);
            bring_up_to_date(run, j, level);
            exchange_candidate candidate;
            if (find_best_exchange(run.discs[i], run.discs[j], run.caches[i], run.caches[j],
                                   capacity, candidate) &&
                candidate.gain > ignore_size) {
                apply_exchange(run, i, j, candidate);
            }
        }
    }
    return true;
}

void settle(ko_array<uint32_t>& settled_levels, uint32_t level) {
    for (uint32_t k = 0; k < settled_levels.count(); ++k) {
        uint32_t& settled = settled_levels[k];
        if (settled < level) {
            settled = level;
        } else if (settled == level_changed) {
            settled = 0;
        }
    }
}

bool every_disc_within(const ko_array<disc>& discs, uint32_t level) {
    for (uint32_t i = 0; i < discs.count(); ++i) {
        if (discs[i].groups.count() > level)
            return false;
    }
    return true;
}

}  // namespace

bool improve_by_exchange(exchange_run& run, time_check& check) {
    deal_settings& settings = run.settings;
    uint32_t level = 1;
    for (;;) {
        run.changed = false;
        run.again = true;
        while (run.again) {
            run.again = false;
            drop_empty_discs(run.discs, run.caches, run.settled_levels);
            if (!settings.ignore_size_fixed) {
                settings.ignore_size = compute_auto_ignore_size(run.discs, settings.capacity);
            }
            if (!exchange_pass(run, level, check))
                return false;
            settle(run.settled_levels, level);
            // After an exchange the cycle goes on at level 1 until a pass finds nothing.
            if (run.changed)
                level = 1;
        }
        if (every_disc_within(run.discs, level)) {
            if (settings.ignore_size_fixed && settings.ignore_size == 0)
                return true;
            // Once more from here with nothing ignored; this lasts for every later trial.
            settings.ignore_size_fixed = 1;
            settings.ignore_size = 0;
        }
        ++level;
    }
}

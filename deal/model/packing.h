// The packing model of the search: groups that must stay together, discs that refer to groups
// by their index in the group list, the per-disc working records of the exchanges, and the best
// packing kept across trials. Every record is owned by its list and copied deeply.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ko_array.h"
#include "ko_string.h"

struct file_group {
    ko_array<ko_string> names;  // in the order of the size list; never empty once read
    int64_t total_size = 0;
};

struct disc {
    ko_value_array<uint32_t> groups;  // group indices, in the order they came onto the disc
    int64_t total_size = 0;           // never more than the capacity
};

// A subset of one disc's first groups, as the exchange walk reads it: its total, how many
// groups it takes, and its rank in the order the subsets are generated (smaller subsets first,
// each size in lexicographic order of its ascending positions). The positions themselves are
// rebuilt from the rank only for a combination that is applied (combination_positions).
struct combination {
    int64_t total_size = 0;
    uint32_t rank = 0;
    uint32_t size = 0;
};

// One disc's combinations for one level, held flat: no record of its own per combination.
struct combination_cache {
    ko_value_array<combination> combinations;  // heaviest first; equal totals by rank
    ko_value_array<uint32_t> size_starts;      // rank of the first subset of each size
    uint32_t pool = 0;                         // the disc's first `pool` groups are drawn on
    uint32_t level = 0;                        // level they were built for; 0: not built or stale
};

// settled_levels value of a disc changed by an exchange during the current pass.
constexpr uint32_t level_changed = 0xFFFFFFFF;

struct best_packing {
    ko_array<file_group> best_groups;  // group order of the best trial; best_discs refer to it
    ko_array<disc> best_discs;         // sorted, fullest first
    uint32_t best_disc_count = 0xFFFFFFFF;
    int64_t best_score = INT64_MAX;
};

// The one ordering of the search, over the item table of a ko_array<disc>: larger totals
// first, compared as signed 64-bit values.
template <class T>
int compare_total_descending(const void* a, const void* b) {
    int64_t ta = (*static_cast<T* const*>(a))->total_size;
    int64_t tb = (*static_cast<T* const*>(b))->total_size;
    return ta > tb ? -1 : (ta < tb ? 1 : 0);
}

// Sorts a list heaviest first with compare_total_descending, keeping records of equal totals in
// the order they stood: a stable sort, so that every platform gives the same packings.
template <class T>
void sort_total_descending(ko_array<T>& list) {
    T** table = list.item_table();
    std::stable_sort(table, table + list.count(), [](T* const& a, T* const& b) {
        return compare_total_descending<T>(&a, &b) < 0;
    });
}

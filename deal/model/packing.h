// The packing model: groups that must stay together, discs that refer to groups by their index
// in the group list, and the best packing kept across trials. Every record is owned by its list
// and copied deeply.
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

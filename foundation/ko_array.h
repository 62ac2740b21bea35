// The containers of the programs. ko_array<T> owns elements kept in a pool of its own and
// reached through a table of pointers, so elements never move and reordering moves pointers
// only; ko_value_array<T> holds plain values inline. Every allocation failure raises the code-only
// ko_error of its place (source "ko_array").
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "error_places.h"
#include "ko_alloc.h"
#include "ko_error.h"
#include "ko_pool.h"

namespace ko_detail {

// Capacity for at least n slots: starts at 1 and doubles.
inline uint32_t grown_capacity(uint32_t allocated, uint32_t n) {
    uint32_t c = allocated == 0 ? 1 : allocated;
    while (c < n) {
        if (c > UINT32_MAX / 2)
            return n;  // doubling would wrap
        c *= 2;
    }
    return c;
}

}  // namespace ko_detail

template <class T>
class ko_array {
  public:
    ko_array() : items(nullptr), allocated(0), used(0) {}

    // Deep copy: every element is copied by T's copy construction.
    ko_array(const ko_array& other) : items(nullptr), allocated(0), used(0) {
        copy_from(other, place::ko_array::copy_table, place::ko_array::copy_element);
    }

    // Deep copy; the old elements are destroyed first. Assigning an array to itself does nothing.
    ko_array& operator=(const ko_array& other) {
        if (this == &other)
            return *this;
        release_all();
        copy_from(other, place::ko_array::assign_table, place::ko_array::assign_element);
        return *this;
    }

    ~ko_array() { release_all(); }

    // Trades contents with `other` in constant time: no element is copied or moves.
    void swap(ko_array& other) {
        T** const items_here = items;
        const uint32_t allocated_here = allocated, used_here = used;
        items = other.items;
        allocated = other.allocated;
        used = other.used;
        other.items = items_here;
        other.allocated = allocated_here;
        other.used = used_here;
        pool.swap(other.pool);
    }

    // Appends a copy of `value`; returns the count afterwards. On failure nothing changes.
    uint32_t append(const T& value) { return append_new(value); }

    // Appends an element made in place from `args`, with no copy of a temporary; returns the
    // count afterwards. Fails as append does; if T's constructor throws, nothing changes.
    template <class... A>
    uint32_t append_new(A&&... args) {
        grow(used + 1, place::ko_array::append_table);
        void* slot = take_slot(place::ko_array::append_element);
        slot_guard guard{&pool, slot};
        items[used] = new (slot) T(static_cast<A&&>(args)...);
        guard.slot = nullptr;
        return ++used;
    }

    // Destroys the element at `index` and closes the gap; an index past the end changes nothing.
    uint32_t remove_at(uint32_t index) {
        if (index >= used)
            return used;
        destroy(items[index]);
        std::memmove(items + index, items + index + 1, sizeof(T*) * (used - index - 1));
        return --used;
    }

    // Default-constructs elements at the end, or destroys them from the end (last first).
    void resize(uint32_t n) {
        grow(n, place::ko_array::resize_table);
        while (used < n) {
            void* slot = take_slot(place::ko_array::resize_element);
            slot_guard guard{&pool, slot};
            items[used] = new (slot) T();
            guard.slot = nullptr;
            ++used;
        }
        while (used > n) {
            --used;
            destroy(items[used]);
        }
    }

    uint32_t count() const { return used; }
    uint32_t capacity() const { return allocated; }
    T& operator[](uint32_t index) { return *items[index]; }
    const T& operator[](uint32_t index) const { return *items[index]; }

    // The table of element pointers. Callers may reorder the first count() entries in place;
    // it stays valid until the next append, resize or assignment.
    T** item_table() { return items; }

  private:
    static constexpr uint32_t slot_size = ko_pool_slot_size<T>();

    // Gives a slot back to the pool unless it was handed on; keeps a throwing constructor
    // from losing it.
    struct slot_guard {
        ko_pool* pool;
        void* slot;
        ~slot_guard() {
            if (slot != nullptr)
                pool->give(slot);
        }
    };

    void* take_slot(uint32_t line) {
        void* slot = pool.take(slot_size);
        if (slot == nullptr)
            throw ko_error(1, place::ko_array::source, line);
        return slot;
    }

    void destroy(T* element) {
        element->~T();
        pool.give(element);
    }

    void grow(uint32_t n, uint32_t line) {
        if (allocated >= n)
            return;
        if (allocated == 0 && n == 1) {
            open_with_one(line);
            return;
        }
        uint32_t capacity = ko_detail::grown_capacity(allocated, n);
        T** table = static_cast<T**>(ko_allocate(sizeof(T*) * capacity));
        if (table == nullptr)
            throw ko_error(1, place::ko_array::source, line);
        if (used != 0)
            std::memcpy(table, items, sizeof(T*) * used);
        release_table();
        items = table;
        allocated = capacity;
    }

    // A table of one slot and the first element's storage in one block: most arrays of the
    // programs (the names of a group) never hold more than one element.
    void open_with_one(uint32_t line) {
        void** table = pool.open_single(slot_size);
        if (table == nullptr)
            throw ko_error(1, place::ko_array::source, line);
        items = reinterpret_cast<T**>(table);
        allocated = 1;
    }

    // A table of one slot is always the one in the pool's single block.
    void release_table() {
        if (allocated != 1)
            ko_release(items);
    }

    // Fills an empty array with copies of `other`'s elements; on failure the array is left
    // empty (what was built is released) and the error passes on.
    void copy_from(const ko_array& other, uint32_t table_line, uint32_t element_line) {
        if (other.used == 0)
            return;
        if (other.used == 1) {
            open_with_one(table_line);
        } else {
            items = static_cast<T**>(ko_allocate(sizeof(T*) * other.used));
            if (items == nullptr)
                throw ko_error(1, place::ko_array::source, table_line);
            allocated = other.used;
        }
        for (uint32_t i = 0; i < other.used; ++i) {
            void* slot = pool.take(slot_size);
            if (slot == nullptr) {
                release_all();
                throw ko_error(1, place::ko_array::source, element_line);
            }
            // A slot whose copy throws goes back with the whole pool in the rollback.
            try_copy(slot, *other.items[i]);
        }
    }

    // Constructs the next element in `slot`. If T's copy throws, what was built so far is
    // released by the guard below before the error goes on.
    void try_copy(void* slot, const T& source) {
        struct rollback {
            ko_array* self;
            bool armed;
            ~rollback() {
                if (armed)
                    self->release_all();
            }
        } undo{this, true};
        items[used] = new (slot) T(source);
        ++used;
        undo.armed = false;
    }

    void release_all() {
        for (uint32_t i = 0; i < used; ++i) items[i]->~T();
        release_table();
        pool.release();
        items = nullptr;
        allocated = 0;
        used = 0;
    }

    T** items;
    uint32_t allocated;
    uint32_t used;
    ko_pool pool;  // the elements' storage
};

// Plain values stored inline and copied as bytes. References into it last only until the next
// append.
template <class T>
class ko_value_array {
    static_assert(std::is_trivially_copyable<T>::value, "ko_value_array holds plain values");

  public:
    ko_value_array() : items(nullptr), allocated(0), used(0) {}

    ko_value_array(const ko_value_array& other) : items(nullptr), allocated(0), used(0) {
        if (other.used == 0)
            return;
        items = static_cast<T*>(ko_allocate(sizeof(T) * other.used));
        if (items == nullptr)
            throw ko_error(1, place::ko_array::source, place::ko_array::value_copy);
        std::memcpy(items, other.items, sizeof(T) * other.used);
        allocated = used = other.used;
    }

    // A copy of the other's values; the storage grows as append's does.
    ko_value_array& operator=(const ko_value_array& other) {
        if (this != &other)
            assign(other.items, other.used);
        return *this;
    }

    ~ko_value_array() { ko_release(items); }

    uint32_t append(T value) {
        if (allocated < used + 1) {
            uint32_t capacity = ko_detail::grown_capacity(allocated, used + 1);
            T* grown = static_cast<T*>(ko_allocate(sizeof(T) * capacity));
            if (grown == nullptr) {
                throw ko_error(1, place::ko_array::source, place::ko_array::value_append);
            }
            if (used != 0)
                std::memcpy(grown, items, sizeof(T) * used);
            ko_release(items);
            items = grown;
            allocated = capacity;
        }
        items[used] = value;
        return ++used;
    }

    // Replaces the values by `n` copies of `value`.
    void fill(T value, uint32_t n) {
        reserve(n);
        for (uint32_t i = 0; i < n; ++i) items[i] = value;
        used = n;
    }

    // Replaces the values by 0, 1, .., n - 1: the identity order that a sort then rearranges.
    void fill_counting(uint32_t n) {
        reserve(n);
        for (uint32_t i = 0; i < n; ++i) items[i] = static_cast<T>(i);
        used = n;
    }

    // Replaces the values by the `n` values from `values`.
    void assign(const T* values, uint32_t n) {
        reserve(n);
        if (n != 0)
            std::memmove(items, values, sizeof(T) * n);
        used = n;
    }

    // Removes the value at `index`; later values move down. An index past the end changes nothing.
    uint32_t remove_at(uint32_t index) {
        if (index >= used)
            return used;
        std::memmove(items + index, items + index + 1, sizeof(T) * (used - index - 1));
        return --used;
    }

    // Forgets every value but keeps the storage, so that refilling costs no allocation.
    void clear() { used = 0; }

    uint32_t count() const { return used; }
    uint32_t capacity() const { return allocated; }
    T& operator[](uint32_t index) { return items[index]; }
    const T& operator[](uint32_t index) const { return items[index]; }

  private:
    // Room for at least n values, the ones held kept.
    void reserve(uint32_t n) {
        if (allocated < n)
            grow(n);
    }

    void grow(uint32_t n) {
        uint32_t capacity = ko_detail::grown_capacity(allocated, n);
        T* grown = static_cast<T*>(ko_allocate(sizeof(T) * capacity));
        if (grown == nullptr)
            throw ko_error(1, place::ko_array::source, place::ko_array::value_append);
        if (used != 0)
            std::memcpy(grown, items, sizeof(T) * used);
        ko_release(items);
        items = grown;
        allocated = capacity;
    }

    T* items;
    uint32_t allocated;
    uint32_t used;
};

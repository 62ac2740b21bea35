// The containers of the programs. ko_array<T> owns separately allocated elements reached
// through a table of pointers, so elements never move and reordering moves pointers only;
// ko_value_array<T> holds plain values inline. Every allocation failure raises the code-only
// ko_error of its place (source "ko_array").
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "error_places.h"
#include "ko_alloc.h"
#include "ko_error.h"

namespace ko_detail {

// Capacity for at least n slots: starts at 1 and doubles.
inline uint32_t grown_capacity(uint32_t allocated, uint32_t n) {
    uint32_t c = allocated == 0 ? 1 : allocated;
    while (c < n) {
        if (c > UINT32_MAX / 2) return n;  // doubling would wrap
        c *= 2;
    }
    return c;
}

// Gives a block back unless it was handed on; keeps a throwing constructor from leaking it.
struct release_guard {
    void* block;
    ~release_guard() {
        if (block != nullptr) ko_release(block);
    }
};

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
        if (this == &other) return *this;
        release_all();
        copy_from(other, place::ko_array::assign_table, place::ko_array::assign_element);
        return *this;
    }

    ~ko_array() { release_all(); }

    // Appends a copy of `value`; returns the count afterwards. On failure nothing changes.
    uint32_t append(const T& value) {
        grow(used + 1, place::ko_array::append_table);
        void* block = ko_allocate(sizeof(T));
        if (block == nullptr) throw ko_error(1, place::ko_array::source, place::ko_array::append_element);
        ko_detail::release_guard guard{block};
        items[used] = new (block) T(value);
        guard.block = nullptr;
        return ++used;
    }

    // Appends an element made in place from `args`, with no copy of a temporary; returns the
    // count afterwards. Fails as append does; if T's constructor throws, nothing changes.
    template <class... A>
    uint32_t append_new(A&&... args) {
        grow(used + 1, place::ko_array::append_table);
        void* block = ko_allocate(sizeof(T));
        if (block == nullptr) throw ko_error(1, place::ko_array::source, place::ko_array::append_element);
        ko_detail::release_guard guard{block};
        items[used] = new (block) T(static_cast<A&&>(args)...);
        guard.block = nullptr;
        return ++used;
    }

    // Destroys the element at `index` and closes the gap; an index past the end changes nothing.
    uint32_t remove_at(uint32_t index) {
        if (index >= used) return used;
        destroy(items[index]);
        std::memmove(items + index, items + index + 1, sizeof(T*) * (used - index - 1));
        return --used;
    }

    // Default-constructs elements at the end, or destroys them from the end (last first).
    void resize(uint32_t n) {
        grow(n, place::ko_array::resize_table);
        while (used < n) {
            void* block = ko_allocate(sizeof(T));
            if (block == nullptr) {
                throw ko_error(1, place::ko_array::source, place::ko_array::resize_element);
            }
            ko_detail::release_guard guard{block};
            items[used] = new (block) T();
            guard.block = nullptr;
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
    static void destroy(T* element) {
        element->~T();
        ko_release(element);
    }

    void grow(uint32_t n, uint32_t line) {
        if (allocated >= n) return;
        uint32_t capacity = ko_detail::grown_capacity(allocated, n);
        T** table = static_cast<T**>(ko_allocate(sizeof(T*) * capacity));
        if (table == nullptr) throw ko_error(1, place::ko_array::source, line);
        if (used != 0) std::memcpy(table, items, sizeof(T*) * used);
        ko_release(items);
        items = table;
        allocated = capacity;
    }

    // Fills an empty array with copies of `other`'s elements; on failure the array is left
    // empty (what was built is released) and the error passes on.
    void copy_from(const ko_array& other, uint32_t table_line, uint32_t element_line) {
        if (other.used == 0) return;
        items = static_cast<T**>(ko_allocate(sizeof(T*) * other.used));
        if (items == nullptr) throw ko_error(1, place::ko_array::source, table_line);
        allocated = other.used;
        for (uint32_t i = 0; i < other.used; ++i) {
            void* block = ko_allocate(sizeof(T));
            if (block == nullptr) {
                release_all();
                throw ko_error(1, place::ko_array::source, element_line);
            }
            ko_detail::release_guard guard{block};
            try_copy(block, *other.items[i]);
            guard.block = nullptr;
        }
    }

    // Constructs the next element in `block`. If T's copy throws, what was built so far is
    // released by the guard below before the error goes on.
    void try_copy(void* block, const T& source) {
        struct rollback {
            ko_array* self;
            bool armed;
            ~rollback() {
                if (armed) self->release_all();
            }
        } undo{this, true};
        items[used] = new (block) T(source);
        ++used;
        undo.armed = false;
    }

    void release_all() {
        for (uint32_t i = 0; i < used; ++i) destroy(items[i]);
        ko_release(items);
        items = nullptr;
        allocated = 0;
        used = 0;
    }

    T** items;
    uint32_t allocated;
    uint32_t used;
};

// Plain values stored inline and copied as bytes. References into it last only until the next
// append.
template <class T>
class ko_value_array {
    static_assert(std::is_trivially_copyable<T>::value, "ko_value_array holds plain values");

public:
    ko_value_array() : items(nullptr), allocated(0), used(0) {}

    ko_value_array(const ko_value_array& other) : items(nullptr), allocated(0), used(0) {
        if (other.used == 0) return;
        items = static_cast<T*>(ko_allocate(sizeof(T) * other.used));
        if (items == nullptr) throw ko_error(1, place::ko_array::source, place::ko_array::value_copy);
        std::memcpy(items, other.items, sizeof(T) * other.used);
        allocated = used = other.used;
    }

    ko_value_array& operator=(const ko_value_array&) = delete;

    ~ko_value_array() { ko_release(items); }

    uint32_t append(T value) {
        if (allocated < used + 1) {
            uint32_t capacity = ko_detail::grown_capacity(allocated, used + 1);
            T* grown = static_cast<T*>(ko_allocate(sizeof(T) * capacity));
            if (grown == nullptr) {
                throw ko_error(1, place::ko_array::source, place::ko_array::value_append);
            }
            if (used != 0) std::memcpy(grown, items, sizeof(T) * used);
            ko_release(items);
            items = grown;
            allocated = capacity;
        }
        items[used] = value;
        return ++used;
    }

    // Removes the value at `index`; later values move down. An index past the end changes nothing.
    uint32_t remove_at(uint32_t index) {
        if (index >= used) return used;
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
    T* items;
    uint32_t allocated;
    uint32_t used;
};

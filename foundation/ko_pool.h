// The element storage of one ko_array: chunks of equal-sized slots, each chunk twice the size of
// the one before, with a list of the slots given back. Slots never move, so elements keep their
// addresses; a chunk goes back only when the whole pool is emptied. Chunks come from
// ko_allocate, so a failure shows as a null slot that the array turns into its own error.
#pragma once

#include <cstddef>
#include <cstdint>

class ko_pool {
  public:
    ko_pool() : newest(0) {}
    ko_pool(const ko_pool&) = delete;
    ko_pool& operator=(const ko_pool&) = delete;
    ~ko_pool() { release(); }

    // A slot of `slot_size` bytes (a multiple of 8, the same on every call until release), or
    // null when no new chunk can be had.
    void* take(uint32_t slot_size) {
        if ((newest & single_tag) != 0) {
            if ((newest & single_free) == 0)
                return take_from_new_chunk(slot_size);
            newest &= ~single_free;
            return single_block();
        }
        chunk* c = reinterpret_cast<chunk*>(newest);
        if (c != nullptr && c->free_slots != nullptr) {
            free_link* slot = c->free_slots;
            c->free_slots = slot->next;
            return slot;
        }
        if (c != nullptr && c->fresh != 0) {
            uint32_t index = c->slots - c->fresh--;
            return slots_of(c) + size_t(index) * slot_size;
        }
        return take_from_new_chunk(slot_size);
    }

    // Takes back a slot whose element has been destroyed; it is handed out again first.
    void give(void* slot) {
        if ((newest & single_tag) != 0) {
            newest |= single_free;  // the single block's own slot: the only one there is
            return;
        }
        chunk* c = reinterpret_cast<chunk*>(newest);
        free_link* link = static_cast<free_link*>(slot);
        link->next = c->free_slots;
        c->free_slots = link;
    }

    // Makes the first block of an empty pool: one slot and, after it, a table of one pointer,
    // with no chunk header, so that an array of one element costs a single allocation. Answers
    // the table, or null when the block cannot be had. The table goes back with the pool.
    void** open_single(uint32_t slot_size);

    // Gives every chunk back. Every element in the pool must have been destroyed.
    void release();

    // Trades every chunk with `other`; slots keep their addresses.
    void swap(ko_pool& other) {
        const uintptr_t mine = newest;
        newest = other.newest;
        other.newest = mine;
    }

  private:
    struct free_link {
        free_link* next;
    };
    struct chunk {
        uintptr_t older;  // the chunk made before this one, tagged like `newest`; 0 for none
        free_link* free_slots;
        uint32_t slots;  // slots in this chunk
        uint32_t fresh;  // slots at the end never handed out yet
    };

    // Tags in the low bits of a chunk address (blocks are at least 8-byte aligned): the block
    // is the single one of open_single, and its slot is free.
    static constexpr uintptr_t single_tag = 1;
    static constexpr uintptr_t single_free = 2;

    void* single_block() const { return reinterpret_cast<void*>(newest & ~uintptr_t(3)); }
    static char* slots_of(chunk* c) { return reinterpret_cast<char*>(c + 1); }
    void* take_from_new_chunk(uint32_t slot_size);

    uintptr_t newest;  // the newest chunk or the single block, tagged; 0 when empty
};

// The slot size of an element of type T in a ko_pool: room for the element or a free-list link.
template <class T>
constexpr uint32_t ko_pool_slot_size() {
    static_assert(alignof(T) <= 8, "pool slots are 8-byte aligned");
    return static_cast<uint32_t>((sizeof(T) > 8 ? sizeof(T) : 8) + 7) / 8 * 8;
}

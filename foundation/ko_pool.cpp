#include "ko_pool.h"

#include "ko_alloc.h"

namespace {
// Chunks stop doubling here, so that an array never holds more than this many slots unused.
constexpr uint32_t largest_chunk = 1u << 16;
}  // namespace

void* ko_pool::take_from_new_chunk(uint32_t slot_size) {
    uint32_t slots = 1;
    if ((newest & single_tag) != 0) {
        slots = 2;
    } else if (newest != 0) {
        uint32_t last = reinterpret_cast<chunk*>(newest)->slots;
        slots = last < largest_chunk ? 2 * last : largest_chunk;
    }
    void* block = ko_allocate(sizeof(chunk) + size_t(slots) * slot_size);
    if (block == nullptr)
        return nullptr;
    chunk* c = static_cast<chunk*>(block);
    // Nothing is free when a chunk is needed, so the older blocks' state is only their address.
    c->older = newest & ~single_free;
    c->free_slots = nullptr;
    c->slots = slots;
    c->fresh = slots - 1;
    newest = reinterpret_cast<uintptr_t>(c);
    return slots_of(c);
}

void** ko_pool::open_single(uint32_t slot_size) {
    void* block = ko_allocate(size_t(slot_size) + sizeof(void*));
    if (block == nullptr)
        return nullptr;
    newest = reinterpret_cast<uintptr_t>(block) | single_tag | single_free;
    return reinterpret_cast<void**>(static_cast<char*>(block) + slot_size);
}

void ko_pool::release() {
    while (newest != 0) {
        if ((newest & single_tag) != 0) {
            ko_release(single_block());  // always the oldest
            break;
        }
        chunk* c = reinterpret_cast<chunk*>(newest);
        newest = c->older;
        ko_release(c);
    }
    newest = 0;
}

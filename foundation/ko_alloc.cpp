/*
 * Wraps malloc and free around one global counter that tests set to make allocations fail.
 */
#include "ko_alloc.h"

#include <cstdlib>

namespace {
long allowed_allocations = -1;  // -1: no failure is injected
}

void* ko_allocate(size_t n) {
    if (allowed_allocations >= 0) {
        if (allowed_allocations == 0) return nullptr;
        --allowed_allocations;
    }
    // malloc(0) may return null, which callers would take for a failure.
    return std::malloc(n == 0 ? 1 : n);
}

void ko_release(void* block) { std::free(block); }

namespace ko_alloc_testing {
void fail_after(long successes) { allowed_allocations = successes; }
void reset() { allowed_allocations = -1; }
}  // namespace ko_alloc_testing

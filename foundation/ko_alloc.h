// The one allocation primitive of the programs: it reports a failure as a null result, so that
// every place can turn it into the ko_error of that place instead of an exception of another
// kind. Tests can make a chosen allocation fail to reach those places.
#pragma once

#include <cstddef>

// Returns n bytes of uninitialised storage, or null when none can be had. The caller owns the
// block and gives it back with ko_release.
void* ko_allocate(size_t n);
void ko_release(void* block);

namespace ko_alloc_testing {
// Lets the next `successes` allocations succeed and fails every one after them, until reset.
void fail_after(long successes);
void reset();
}  // namespace ko_alloc_testing

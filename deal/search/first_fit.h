// First-fit placement: the packing every trial of the search starts from. Each group, in the
// current order of the group list, goes onto the first disc with room for it, or onto a new
// disc at the end when none has room.
#pragma once

#include <cstdint>

#include "model/packing.h"

// Fills `discs` (empty on entry) with every group of `groups` exactly once. Every group must
// fit on an empty disc. Raises the ko_array errors when storage runs out.
void place_first_fit(const ko_array<file_group>& groups, int64_t capacity, ko_array<disc>& discs);

// Packing a short list whose groups all lie in listed fill sets (exact_cover.h) by the linear
// relaxation of its exact cover: each group in sets adding up to one, the sets adding up to the
// discs. A simplex finds a point of it; where that point is whole it is the packing, else the
// search settles the group that the fewest sets left hold, as Algorithm X does, trying its sets
// by their shares in the point, largest first, and solves the relaxation again after each
// choice. A relaxation with no point proves at once a dead end that Algorithm X would search
// through. The simplex keeps a dense inverse of its basis, so only lists of up to
// most_relaxation_groups groups.
#pragma once

#include <cstdint>

#include "solvers/exact_cover.h"

constexpr uint32_t most_relaxation_groups = 256;

// True when it found a packing on job.discs discs (written to `out`, by group index); false
// when no cover holds every group, when a group is in no listed set, when the list is too long,
// or when the steps (a pivot takes more the more groups are left) or the clock ran out. The job's
// seed and order are not used. Raises the ko_array errors when storage runs out.
bool relaxation_cover_packing(const exact_cover_job& job, working_packing& out);

// Entries larger than a disc. With a capacity, a folder that does not fit can be replaced by its
// entries, as deep as needed, so that everything that fits stays whole. An entry taken out of
// its folder is named by its path from the folder being split ("a/b/c") and sized with the
// parent folders it needs on a disc, as if it were alone there: pieces of one folder that share
// a disc then count those folders more than once, never less than they take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entry_problem.h"
#include "sizing.h"
#include "weigher.h"

struct sized_piece {
    std::string path;
    int64_t size = 0;
};

struct split_rules {
    weigher_fs fs = weigher_fs::any;
    measure_request request;
    int64_t capacity = 0;       // 0: none known, every entry is listed whole
    bool split = false;         // replace a folder that does not fit by its entries
    bool sha256_lists = false;  // each size carries its files' SHA256SUMS lines
};

// The pieces the top-level entry `m` (named `name`) is listed as: itself where it fits or no
// capacity is known, else its entries, split again where they do not fit. Appends what cannot
// fit (a file larger than the capacity, a folder when splitting is off) to `problems`, and a
// name of a piece that a move script cannot carry. Raises the weigher's ko_error as
// measure_tree does for an entry below that cannot be examined.
std::vector<sized_piece> pieces_of(const split_rules& rules, const std::string& name,
                                   const measured_entry& m, int32_t identifier,
                                   progress_meter& progress, std::vector<entry_problem>& problems);

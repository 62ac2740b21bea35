// The one settings record of deal: defaults at start, overwritten by the command line, read by
// the search (which also rewrites the ignore-size fields while the trials run).
#pragma once

#include <cstdint>

#include "model/media.h"

struct deal_settings {
    int64_t capacity = 4706054144;  // bytes on one disc (a DVD less room for the file system)
    int64_t ignore_size = 0;        // free space that counts as negligible in the exchanges
    int32_t ignore_size_fixed = 1;  // 0: the exchanges compute the ignore size themselves
    int32_t time_limit_ms = 10000;  // bound of the whole search; 0 means none
    const char* size_list_path = "sizelist.txt";
    const char* assignment_path = "c1.txt";
    const char* report_path = "c2.txt";
    uint32_t combination_limit = 65536;  // most combinations built for one disc
    uint32_t trial_count = 1;
    double fill_target = 99.9;  // percent of the capacity from which a disc counts as full
    const medium* queried_medium = nullptr;  // -m: show this medium's figures, pack nothing
    // Threads of the optimizing mode after the search (0: every processor); -1: no such mode.
    int32_t optimize_threads = -1;
};

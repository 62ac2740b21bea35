// weigher: reads the file list (filelist.txt) and writes the size list (sizelist.txt), each
// entry's size rounded up to whole blocks, 2048 bytes (a disc sector) unless told otherwise.
// Every line of the file list gives one line of the size list, so its empty lines keep each
// entry a group of its own.
#pragma once

#include <cstdint>

struct weigher_options {
    int64_t block_size = 2048;
};

// Reads `weigher [-b N]`; false when the command line is not accepted.
bool parse_weigher_options(int argc, char** argv, weigher_options& options);

// Writes the usage text on standard error.
void print_weigher_usage();

// Measures every entry of filelist.txt and puts sizelist.txt in place. Raises the weigher's
// ko_error for an unreadable file list, an entry that is missing, cannot be examined or cannot
// be named in the size list, and a size list that cannot be written.
void run_weigher(const weigher_options& options);

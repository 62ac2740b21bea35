// weigher: reads the file list (filelist.txt) and writes the size list (sizelist.txt). Each
// entry is sized as a disc's file system needs it (-fs: iso, udf, or any, the larger of the two,
// by default), or in bytes rounded up to whole blocks (-fs bytes, or -b N alone: today's
// sizing, 2048-byte blocks unless told otherwise). Every line of the file list gives one line
// of the size list, so its empty lines keep each entry a group of its own.
#pragma once

#include <cstdint>
#include <cstdio>

enum class weigher_fs { bytes, iso, udf, any };

struct weigher_options {
    weigher_fs fs = weigher_fs::any;
    int64_t block_size = 2048;
    bool sha256_lists = false;  // -sums sha256: sizes carry their SHA256SUMS lines
};

// Reads `weigher [-fs LAYOUT] [-b N] [-sums sha256]`; false when the command line is not accepted,
// including a disc layout with a block other than 2048 (a disc's sectors are 2048 bytes).
bool parse_weigher_options(int argc, char** argv, weigher_options& options);

// Writes the usage text on `out`.
void print_weigher_usage(std::FILE* out = stderr);

// Measures every entry of filelist.txt and puts sizelist.txt in place. Raises the weigher's
// ko_error for an unreadable file list, an entry that is missing, cannot be examined or cannot
// be named in the size list, and a size list that cannot be written.
void run_weigher(const weigher_options& options);

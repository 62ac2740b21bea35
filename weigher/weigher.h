// weigher: reads the file list (filelist.txt) and writes the size list (sizelist.txt). Each
// entry is sized as a disc's file system needs it (-fs: iso, udf, or any, the larger of the two,
// by default), or in bytes rounded up to whole blocks (-fs bytes, or -b N alone: today's
// sizing, 2048-byte blocks unless told otherwise). Every line of the file list gives one line
// of the size list, so its empty lines keep each entry a group of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "name_charset.h"

enum class weigher_fs { bytes, iso, udf, any };

struct weigher_options {
    weigher_fs fs = weigher_fs::any;
    int64_t block_size = 2048;
    name_charset charset = name_charset::widest;  // -charset NAME: the names' charset
    bool sha256_lists = false;  // -sums sha256: sizes carry their SHA256SUMS lines
    // With a capacity (-c BYTES), every entry larger than it is named in one report before the
    // size list is written; with -split a folder larger than it is listed by its entries.
    int64_t capacity = 0;
    bool split = false;
};

// Reads `weigher [-fs LAYOUT] [-b N] [-charset NAME] [-sums sha256] [-c BYTES [-split]]`; false
// when the command
// line is not accepted, including a disc layout with a block other than 2048 (a disc's sectors
// are 2048 bytes) and -split without a capacity.
bool parse_weigher_options(int argc, char** argv, weigher_options& options);

// Writes the usage text on `out`.
void print_weigher_usage(std::FILE* out = stderr);

// Measures every entry of filelist.txt and puts sizelist.txt in place. With a disc layout, names
// each name Joliet cuts on standard error, as a warning. Raises the weigher's ko_error for an
// unreadable file list, an entry that is missing, cannot be examined or cannot be named in the
// size list, entries the discs cannot carry or the chosen layout's builder would refuse (any:
// either layout; all named first), and a size list that cannot be written.
void run_weigher(const weigher_options& options);

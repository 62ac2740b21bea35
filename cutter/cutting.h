// Cutting files too large for a disc into pieces that fit, and joining them again. Pieces are
// copies: a file is removed only once every piece is written, flushed, read back and found
// equal (by SHA-256) to its stretch of the file, and a joined file takes its name only once its
// SHA-256 is the one the whole file had. .discdeal/cuts records each step first, so that a run
// killed at any moment is finished or taken back by the next one, and nothing is lost.
#pragma once

#include <cstdint>
#include <cstdio>

struct cut_options {
    int64_t capacity = 0;         // bytes of a disc
    bool inside_folders = false;  // also the files inside folders, not only the folder's own
};

// Settles what a killed run left, then cuts every file of the current folder larger than a disc
// takes: of its own entries those filelist.txt lists, where dirscan wrote one. One line per cut
// file on `report`. Returns the number of files cut.
uint32_t run_cut(const cut_options& options, std::FILE* report);

// Settles what a killed run left, then joins every recorded file whose pieces are all back in
// their places and removes its pieces. Raises cutter 18 naming every file whose pieces are not
// all there (the others are joined first). Returns the number of files joined.
uint32_t run_join(std::FILE* report);

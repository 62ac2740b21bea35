// How much room an entry takes on a disc, in bytes rounded up to whole blocks. A file counts
// its size; a symbolic link counts itself (never what it points to); a folder counts one block
// for its own directory record plus everything below it; any other kind of entry counts 0.
#pragma once

#include <cstdint>
#include <string>

// `size` rounded up to a multiple of `block` (block >= 1); 0 stays 0.
int64_t round_up_to_block(int64_t size, int64_t block);

// Counts the entries examined while measuring and shows the count on standard error now and
// then, when standard error is a terminal.
class progress_meter {
  public:
    progress_meter();
    ~progress_meter();  // clears the progress line if one was shown
    progress_meter(const progress_meter&) = delete;
    progress_meter& operator=(const progress_meter&) = delete;
    void count_entry();

  private:
    bool shown;
    bool to_terminal;
    uint64_t entries;
    int32_t last_shown_ms;
};

// The room the entry at `path` takes, blocks of `block` bytes. Raises the weigher's ko_error
// (after naming the entry on standard error) when the entry or anything below it is missing or
// cannot be examined: a guessed size could overfill a disc.
int64_t measure_entry(const std::string& path, int64_t block, progress_meter& progress);

// How much room an entry takes on a disc. In bytes: a file counts its size, a symbolic link
// itself (never what it points to), a folder one block for its own directory record plus
// everything below it, rounded up to whole blocks; any other kind of entry counts 0. For a disc
// layout (disc_layout.h): what the entry adds to the image of an empty folder.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builder_problems.h"
#include "disc_entry.h"
#include "disc_layout.h"
#include "name_charset.h"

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

struct entry_problem;

// What to measure: bytes in blocks of `block`, and the disc layouts wanted, their names in
// `charset`. With a disc layout, `linked` (when given) keeps the files met with more than one
// name, so that their data counts once; `problems` (when given) gathers what a builder would
// refuse.
struct measure_request {
    int64_t block = 2048;
    bool iso = false;
    bool udf = false;
    name_charset charset = name_charset::widest;
    std::set<std::pair<uint64_t, uint64_t>>* linked = nullptr;
    std::vector<disc_problem>* problems = nullptr;
    // Where set, an entry that cannot be examined is added here and measuring goes on (its size
    // then means nothing: the run is to end with the report); else it raises the error at once.
    std::vector<entry_problem>* unreadable = nullptr;
    // Names left out below the entries (left_out.h): neither measured nor counted.
    const std::vector<std::string>* left_out = nullptr;
};

// True when `name`, found below an entry, is one the request leaves out.
bool left_out_below(const measure_request& request, const std::string& name);

// One entry measured: as the disc sees it, in blocks, and below the top folder per layout.
struct measured_entry {
    disc_entry entry;
    int64_t bytes = 0;
    nested_size iso;
    nested_size udf;
};

// Measures the entry at `path` (named `name` in its folder) and everything below it. `level`
// is its level in the ISO 9660 trees (2 for a top-level entry), per layout. Raises the
// weigher's ko_error (after naming the entry on standard error) when the entry or anything
// below it is missing or cannot be examined: a guessed size could overfill a disc.
measured_entry measure_tree(const std::string& path, const std::string& name,
                            const measure_request& request, int32_t iso_level, int32_t udf_level,
                            bool udf_relocated, progress_meter& progress);

// The room the entry at `path` takes in blocks of `block` bytes; errors as measure_tree.
int64_t measure_entry(const std::string& path, int64_t block, progress_meter& progress);

// The size of a top-level entry for one layout: below the top folder and its allowance there,
// given its ISO 9660 identifier's length among the entries of the list (identifiers_of).
int64_t disc_size(disc_layout layout, const measured_entry& m, int32_t identifier);

// What an image builder would refuse, or never finish, found while the entries are measured,
// before anything moves. Each problem names the entry, says why, which layouts it stops and
// what takes it instead; those of the chosen layout join the report of what the discs cannot
// carry (entry_problem.h). A name Joliet cuts is only a warning (the name is kept elsewhere).
#pragma once

#include <string>
#include <vector>

#include "disc_entry.h"
#include "name_charset.h"
#include "texts.h"

struct disc_problem {
    std::string name;  // the entry's path from the folder being split
    // What the builder does with it and which layout or option takes it, one fixed text.
    const texts::fixed_text* what = nullptr;
    bool stops_iso = false;
    bool stops_udf = false;
};

// Problems of the entries of one folder (`path`, "" for the top folder's list): Joliet names
// that agree in the bridge builder's first 64 characters, names cut beyond Joliet's long names.
void folder_problems(const std::string& path, const std::vector<disc_entry>& children,
                     name_charset charset, std::vector<disc_problem>& problems);

// Problems of a symbolic link at `path`: a target the iso builder refuses (1,024 bytes or more,
// or a part longer than 255), or one the bridge builder has been seen never to finish on.
void link_problems(const std::string& path, const disc_entry& link,
                   std::vector<disc_problem>& problems);

// Whether the problem stops the chain for a chosen layout; a warning stops none.
bool stops_layouts(const disc_problem& p, bool iso, bool udf);

// Prints each name Joliet cuts (the warnings among the problems) on standard error, one
// "NAME: TEXT" line each, where `warn`.
void warn_of_cut_names(const std::vector<disc_problem>& problems, bool warn);

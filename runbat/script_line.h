// The lines a move or undo script may hold, as movegen writes them: "mkdir N", "move "NAME" N",
// "move "N\NAME" ." and "rmdir N", with "%%" for each "%" of a name; for an entry taken out of
// a folder too large for a disc, "mkdir "N\a"", "move "a\b" "N\a"", "move "N\a\b" "a"" and
// "rmdir "N\a"". Anything else is refused, and so is a name or path that could reach outside
// its folder ("..", an empty part, a ":"), a move into another folder than the entry's own, or
// a disc folder that is not a number.
#pragma once

#include <string>

enum class step_kind { make_folder, move_in, move_back, remove_folder };

struct script_step {
    step_kind kind;
    std::string disc;  // the disc folder, a plain decimal number
    // The entry's name or path ("a/b"), "%%" already read as "%"; for a folder step the folder
    // made or removed inside the disc folder, or empty for the disc folder itself.
    std::string name;
};

struct line_reading {
    bool accepted;
    script_step step;
    std::string reason;  // why the line was refused
};

// Reads one line, given without its line end.
line_reading read_script_line(const std::string& line);

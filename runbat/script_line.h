// The lines a move or undo script may hold, as movegen writes them: "mkdir N", "move "NAME" N",
// "move "N\NAME" ." and "rmdir N", with "%%" for each "%" of a name. Anything else is refused,
// and so is a name that could reach outside its folder or a disc folder that is not a number.
#pragma once

#include <string>

enum class step_kind { make_folder, move_in, move_back, remove_folder };

struct script_step {
    step_kind kind;
    std::string disc;  // the disc folder, a plain decimal number
    std::string name;  // the entry's name, "%%" already read as "%"; empty for the folder steps
};

struct line_reading {
    bool accepted;
    script_step step;
    std::string reason;  // why the line was refused
};

// Reads one line, given without its line end.
line_reading read_script_line(const std::string& line);

// movegen: turns the assignment file "c1.txt" into the move script "b.bat" (one numbered folder
// per disc, each listed entry moved into it) and the undo script "b2.bat" (everything moved
// back, the folders removed). c1.txt is read and checked whole before either script is opened,
// and the scripts are built in memory and replaced whole, so a refused name or a failed write
// leaves both scripts untouched. b2.bat is never replaced while the move it undoes is in place.
// Every failure raises a ko_error with the source "movegen".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The lines of an assignment file: split at each line feed, a carriage return just before it
// (or at the very end) dropped. A last line without a line end still counts; lines have any
// length.
std::vector<std::string> assignment_lines(const std::string& bytes);

// False for a name that would make a script reach outside the folder or misread its line:
// "." and "..", a "\" (a path on Windows; a "\" that is the second byte of a Shift-JIS
// character is no separator and stays allowed), a double quote (it would end the quoting), a
// carriage return or a zero byte. A path "a/b/c" (an entry of a folder too large for a disc)
// is safe when each of its parts is, none holds ":" and none is empty (path_parts).
bool is_safe_name(const std::string& name);

// The name with every "%" doubled, as the command interpreter reads "%%" as one "%".
std::string escaped_name(const std::string& name);

struct script_texts {
    std::string move;  // b.bat
    std::string undo;  // b2.bat
};

// Both scripts for the given lines, every line ending in CR LF. Each empty line ends a disc and
// uses up its number, whether or not the disc had names. For a path "a/b/c" b.bat first makes
// "N\a" and "N\a\b" (once per disc) and moves the entry into "N\a\b"; b2.bat moves it back
// into "a\b" and, at the end of the disc, removes the folders it made, deepest first.
script_texts make_scripts(const std::vector<std::string>& lines);

// Prints every unsafe name of `lines` on `out`, one a line, and then raises movegen 19; else
// prints every name that is also the name of a disc folder the scripts make or remove ("0"
// when disc 0 has names or is ended by an empty line, ...) and raises movegen 22. Returns normally
// when no name is refused.
void check_names(const std::vector<std::string>& lines, std::FILE* out);

// True while the undo script at `undo_path` is still needed: the split mark that runbat leaves
// during a move exists, or a disc folder that the script removes is there.
bool last_move_in_place(const char* undo_path, const char* split_mark);

// The whole run in the current folder: reads c1.txt (raises 15, 18), checks its names (19, 22),
// refuses while the last move is in place (25), warns of symbolic links that would point to
// another disc (link_check.h), writes b2.bat and b.bat beside the old ones (17, 16 when they
// cannot be made; 21, 20 on a failed write) and only then puts them in place, removing the old
// b.bat first. A failure leaves the old scripts, never a half one.
void run_movegen();

// Rules for entry names that the move scripts carry. Names are bytes in the system's code page
// (Shift-JIS), where the second byte of a double-byte character may be 0x5C, the byte of "\".
#pragma once

#include <string>
#include <vector>

// True when `name` holds a path separator: "/" anywhere, or a "\" that is not the second byte
// of a Shift-JIS double-byte character.
bool has_path_separator(const std::string& name);

// True when one entry name can stand in a move script: not "." or "..", no path separator, no
// double quote (it would end the quoting), no carriage return or zero byte.
bool is_script_safe_name(const std::string& name);

// The names along a path below the folder, written with "/" ("a/b/c"), as the size list and
// c1.txt carry an entry taken out of a folder larger than a disc. Empty when the path is none a
// move script may carry: an empty part (an absolute path, "a//b", a trailing "/"), a part that
// is no safe name, or, in a path of several parts, a ":" (a drive or a stream on Windows).
// A name without "/" gives itself when it is a safe name.
std::vector<std::string> path_parts(const std::string& path);

// The parts of a path as a move script writes it, joined by "\": in a name that reads as UTF-8
// every "\" parts it, in any other a "\" that is the second byte of a Shift-JIS character
// belongs to its name. Empty parts are kept ("a\\b" gives "a", "", "b").
std::vector<std::string> script_path_parts(const std::string& text);

// The path with every "/" written as "\", as the command interpreter takes it.
std::string path_with_backslashes(const std::string& path);

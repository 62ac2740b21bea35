// Rules for entry names that the move scripts carry. Names are bytes in the system's code page
// (Shift-JIS), where the second byte of a double-byte character may be 0x5C, the byte of "\".
#pragma once

#include <string>

// True when `name` holds a path separator: "/" anywhere, or a "\" that is not the second byte
// of a Shift-JIS double-byte character.
bool has_path_separator(const std::string& name);

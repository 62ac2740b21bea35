// How cutter's units fail: the particulars (a path, an error's text) go to standard error at
// once, then a ko_error with the fixed text of the place travels to main's one handler.
#pragma once

#include <string>

#include "error_places.h"
#include "ko_error.h"

[[noreturn]] void fail(uint32_t place, const char* message, const std::string& detail);

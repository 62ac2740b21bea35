// catalog's command line: one of four commands and its options.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "catalog_make.h"
#include "finder.h"

enum class catalog_command { make, find, room, label };

struct catalog_arguments {
    catalog_command command = catalog_command::make;
    make_options make;  // make; its label also for room and label
    find_options find;  // find
};

// False when the command line is not accepted.
bool parse_catalog_arguments(int argc, char** argv, catalog_arguments& arguments);

// Writes the usage text on `out` (standard error when the command line was refused).
void print_catalog_usage(std::FILE* out = stderr);

// cutter's command line: "cut -c BYTES [-r]" or "join".
#pragma once

#include <cstdio>

#include "cutting.h"

enum class cutter_command { cut, join };

struct cutter_arguments {
    cutter_command command = cutter_command::cut;
    cut_options cut;
};

// False when the command line is not one cutter takes.
bool parse_cutter_arguments(int argc, char** argv, cutter_arguments& arguments);

void print_cutter_usage(std::FILE* out = stderr);

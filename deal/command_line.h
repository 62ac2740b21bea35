// deal's command line: options that overwrite the settings, and the usage text shown for any
// command line that is not accepted.
#pragma once

#include "deal_settings.h"

// Applies the options after the program name to `settings`. Returns false when the usage text
// is requested (and true otherwise). Path values point into argv; nothing is copied.
bool parse_command_line(int argc, char** argv, deal_settings& settings);

// Writes the usage text to standard output.
void print_usage();

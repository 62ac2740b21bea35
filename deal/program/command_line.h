// deal's command line: options that overwrite the settings, and the usage text shown for any
// command line that is not accepted.
#pragma once

#include <string>

#include "model/deal_settings.h"

// Applies the options after the program name to `settings`. Returns false when the usage text
// is requested (and true otherwise). Path values point into argv; nothing is copied.
bool parse_command_line(int argc, char** argv, deal_settings& settings);

// Writes the answer to -m (the medium's sectors and capacity) to standard output.
void print_medium_figures(const medium& m);

// Writes the usage text to standard output.
void print_usage();

// The usage text: the banner with the build date and time, then the fixed lines, in UTF-8 for
// a UTF-8 console and in Shift-JIS otherwise.
std::string usage_text(bool utf8_console);

// The banner line, from a date and a time in the compiler's forms ("Mar  5 2024", "09:03:07"):
// "deal.exe () Mar 5 2024 09:03:07\n\n". The padding of a one-digit day is dropped.
std::string usage_banner(const char* build_date, const char* build_time);

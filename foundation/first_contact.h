// The two questions every program answers before anything else: --help (its usage on standard
// output, exit 0) and --version (one line naming the program, the project and its version).
#pragma once

#include <string>

enum class first_contact { none, help, version };

// What the command line asks when its only argument is "--help" or "--version"; none otherwise,
// so that the same word as the value of an option keeps its meaning.
first_contact first_contact_of(int argc, char** argv);

// "deal (discdeal) 0.1.0\n" for "deal".
std::string version_line(const char* program);

// Answers --help by calling `help` (which writes the usage on standard output) and --version
// with the version line on standard output. True when the command line asked one of them; the
// program then ends with status 0.
bool answered_first_contact(int argc, char** argv, const char* program, void (*help)());

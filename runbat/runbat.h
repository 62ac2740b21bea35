// runbat: runs a move script (b.bat) or an undo script (b2.bat) that movegen wrote, on a system
// without the Windows command interpreter. It takes only the lines movegen writes, checks the
// whole script against the folder before its first change, and never replaces an entry.
#pragma once

#include <cstdio>
#include <string>

struct runbat_options {
    std::string script_path;
    bool dry_run = false;
};

// Reads `runbat FILE.bat [--dry-run]`; false when the command line is not accepted.
bool parse_runbat_options(int argc, char** argv, runbat_options& options);

// Writes the usage text on `out`.
void print_runbat_usage(std::FILE* out = stderr);

// Runs the script in the current folder and answers the exit status: 0 when every line is
// done (or, in a dry run, would be), 1 after a message on standard error.
int run_runbat(const runbat_options& options);

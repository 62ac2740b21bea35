/*
 * Locks the current folder, reads the script, checks it and then runs it, or prints its steps in a
 * dry run. The split mark carries state from one run to the next: a move script sets it before its
 * check, a later run of a move script that finds it resumes, and a script without moves into a
 * disc folder removes it once all its steps are done. Each failure is reported on standard error
 * and ends the run with exit_error.
 */
#include "runbat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "error_report.h"
#include "folder_lock.h"
#include "platform.h"
#include "script.h"
#include "whole_file.h"

bool parse_runbat_options(int argc, char** argv, runbat_options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--dry-run") {
            options.dry_run = true;
        } else if (options.script_path.empty() && !argument.empty() && argument[0] != '-') {
            options.script_path = argument;
        } else {
            return false;
        }
    }
    return !options.script_path.empty();
}

void print_runbat_usage(std::FILE* out) {
    std::fputs(
        "usage: runbat FILE.bat [--dry-run]\n"
        "Runs a move or undo script written by movegen in the current folder. The script is\n"
        "checked whole first; --dry-run shows what it would do and changes nothing.\n",
        out);
}

namespace {

void report(const runbat_options& options, const script_failure& failure, const char* outcome) {
    std::fprintf(stderr, "runbat: %s line %zu: %s\nrunbat: %s; %s\n", options.script_path.c_str(),
                 failure.line_number, failure.line.c_str(), failure.reason.c_str(), outcome);
}

bool read_whole_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    // An empty file counts as read: inserting no characters sets the fail state of `s`, not of
    // `in`.
    return !in.bad();
}

// Marks the folder as split from before a move script is checked until an undo script has
// brought everything back: movegen and the chain scripts then refuse to make new scripts, so the
// undo script of the move stays the one that can undo it.
const char* const split_mark = ".discdeal/split";

bool is_move_script(const script& s) {
    for (const script_step& step : s.steps) {
        if (step.kind == step_kind::move_in)
            return true;
    }
    return false;
}

bool exists(const char* path) {
    // An entry that cannot be examined counts as existing, since its kind is then `other`.
    return platform::examine_entry(path).kind != platform::entry_kind::missing;
}

bool take_lock() {
    platform::lock_result lock = platform::lock_current_folder();
    if (lock.outcome == platform::lock_outcome::held)
        return true;
    if (lock.outcome == platform::lock_outcome::busy) {
        std::fputs(
            "runbat: another chain runs in this folder (.discdeal/lock is held); "
            "nothing was changed\n",
            stderr);
    } else {
        std::fprintf(stderr, "runbat: cannot lock the folder (.discdeal/lock): %s\n",
                     platform::error_text(lock.error).c_str());
    }
    return false;
}

}  // namespace

int run_runbat(const runbat_options& options) {
    // The lock comes before the first look at the folder, in a dry run too, so the check and the
    // run see it under the same lock.
    if (!take_lock())
        return platform::exit_error;
    std::string bytes;
    if (!read_whole_file(options.script_path, bytes)) {
        std::fprintf(stderr, "runbat: cannot read %s: %s\n", options.script_path.c_str(),
                     std::strerror(errno));
        return platform::exit_error;
    }
    script s;
    script_failure failure;
    if (!read_script(bytes, s, failure)) {
        report(options, failure, "nothing was changed");
        return platform::exit_error;
    }
    const bool moving = is_move_script(s);
    // A move script run again after it stopped goes on from where it stopped.
    run_mode mode;
    // A dry run resumes as well, so it accepts the steps that an earlier run has already done.
    mode.resuming = moving && exists(split_mark);
    bool marked_here = false;
    if (moving && !options.dry_run && !mode.resuming) {
        int error = platform::write_whole_file(split_mark, options.script_path + "\r\n");
        if (error != 0) {
            std::fprintf(stderr, "runbat: cannot write %s: %s; nothing was changed\n", split_mark,
                         platform::error_text(error).c_str());
            return platform::exit_error;
        }
        marked_here = true;
    }
    if (!check_script(".", s, failure, mode)) {
        // Only a mark made by this run is taken away. When resuming, the mark stands for moves
        // done earlier, which a failed check does not bring back.
        if (marked_here)
            platform::remove_file(split_mark);
        report(options, failure, "nothing was changed");
        return platform::exit_error;
    }
    if (options.dry_run) {
        for (size_t i = 0; i < s.steps.size(); ++i) {
            // Each script line yields one step, so the index plus one is the line number.
            std::printf("line %zu: %s\n", i + 1, describe_step(s.steps[i]).c_str());
        }
        std::printf("dry run: %zu lines checked, nothing changed\n", s.steps.size());
        return platform::exit_success;
    }
    if (!run_script(".", s, failure, mode)) {
        std::string outcome = failure.line_number > 1
                                  ? "lines 1 to " + std::to_string(failure.line_number - 1) +
                                        " were done, the rest was not run"
                                  : "nothing was changed";
        report(options, failure, outcome.c_str());
        return platform::exit_error;
    }
    // After a completed move script the mark remains, as the folder is now split.
    if (!moving)
        platform::remove_file(split_mark);
    return platform::exit_success;
}

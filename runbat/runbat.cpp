#include "runbat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "error_report.h"
#include "script.h"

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
    return !in.bad();
}

}  // namespace

int run_runbat(const runbat_options& options) {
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
    if (!check_script(".", s, failure)) {
        report(options, failure, "nothing was changed");
        return platform::exit_error;
    }
    if (options.dry_run) {
        for (size_t i = 0; i < s.steps.size(); ++i) {
            std::printf("line %zu: %s\n", i + 1, describe_step(s.steps[i]).c_str());
        }
        std::printf("dry run: %zu lines checked, nothing changed\n", s.steps.size());
        return platform::exit_success;
    }
    if (!run_script(".", s, failure)) {
        std::string outcome = failure.line_number > 1
                                  ? "lines 1 to " + std::to_string(failure.line_number - 1) +
                                        " were done, the rest was not run"
                                  : "nothing was changed";
        report(options, failure, outcome.c_str());
        return platform::exit_error;
    }
    return platform::exit_success;
}

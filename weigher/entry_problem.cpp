#include "entry_problem.h"

#include "error_places.h"
#include "ko_error.h"
#include "platform.h"

void print_problems(const std::vector<entry_problem>& problems, bool utf8_console, std::FILE* out) {
    for (const entry_problem& p : problems) {
        const char* text = texts::for_console(*p.what, utf8_console);
        std::fprintf(out, "%s: ", p.name.c_str());
        // The texts are the program's own; only the sizes are filled in.
        std::fprintf(out, text, static_cast<long long>(p.size), static_cast<long long>(p.capacity));
        std::fputc('\n', out);
    }
    std::fflush(out);
}

void report_problems(const std::vector<entry_problem>& problems) {
    if (problems.empty())
        return;
    std::fflush(stdout);
    print_problems(problems, platform::console_is_utf8(), stderr);
    throw ko_error(texts::cannot_carry.sjis, place::weigher::source, place::weigher::cannot_carry);
}

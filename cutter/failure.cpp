#include "failure.h"

#include <cstdio>

void fail(uint32_t line, const char* message, const std::string& detail) {
    std::fflush(stdout);
    if (!detail.empty())
        std::fprintf(stderr, "cutter: %s\n", detail.c_str());
    throw ko_error(message, place::cutter::source, line);
}

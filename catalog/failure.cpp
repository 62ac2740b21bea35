/*
 * Flushes standard output, prints any detail to standard error, then always throws ko_error.
 */
#include "failure.h"

#include <cstdio>

void fail(uint32_t line, const char* message, const std::string& detail) {
    std::fflush(stdout);
    if (!detail.empty())
        std::fprintf(stderr, "catalog: %s\n", detail.c_str());
    throw ko_error(message, place::catalog::source, line);
}

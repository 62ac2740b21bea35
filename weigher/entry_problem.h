// The entries the chain cannot carry, gathered while every entry is weighed and reported all
// at once before anything is written, each with what is wrong and what to do about it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "texts.h"

struct entry_problem {
    std::string name;  // the entry's path from the folder, as the size list would name it
    // What is wrong and what to do, one fixed text; a text with two "%lld" gets `size` and
    // `capacity`.
    const texts::fixed_text* what = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;
};

// Prints one line per problem on `out` ("NAME: TEXT"), the texts in the console's language
// and form.
void print_problems(const std::vector<entry_problem>& problems, bool utf8_console, std::FILE* out);

// Prints the problems on standard error and raises weigher 22; returns when there is none.
void report_problems(const std::vector<entry_problem>& problems);

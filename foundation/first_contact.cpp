/*
 * Recognises a lone --help or --version and answers it on standard output, leaving any other
 * command line to the program's own parser.
 */
#include "first_contact.h"

#include <cstdio>
#include <cstring>

#include "version.h"

first_contact first_contact_of(int argc, char** argv) {
    // argv[0] is the program, so 2 means exactly one argument; "--help" followed by another word
    // is not answered here.
    if (argc != 2)
        return first_contact::none;
    if (std::strcmp(argv[1], "--help") == 0)
        return first_contact::help;
    if (std::strcmp(argv[1], "--version") == 0)
        return first_contact::version;
    return first_contact::none;
}

std::string version_line(const char* program) {
    return std::string(program) + " (" KO_PROJECT_NAME ") " KO_PROJECT_VERSION "\n";
}

bool answered_first_contact(int argc, char** argv, const char* program, void (*help)()) {
    switch (first_contact_of(argc, argv)) {
        case first_contact::help:
            help();
            break;
        case first_contact::version:
            std::fputs(version_line(program).c_str(), stdout);
            break;
        case first_contact::none:
            return false;
    }
    // Pushes the answer out of the buffer before the caller goes on to exit.
    std::fflush(stdout);
    return true;
}

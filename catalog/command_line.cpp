/*
 * Turns the command line into a catalog_arguments: the first argument picks the command, and the
 * rest go to parse_find for find or to parse_make for the other three. Values are checked for form
 * only. Any refusal returns false at once, leaving what was stored so far in the arguments, so
 * they are usable only after true.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

namespace {

// Accepts 1 to 9999; leading zeros pass, so "0008" is 8. Zero is refused because in make_options
// it stands for the default number of readers.
bool parse_count(const char* text, uint32_t& value) {
    size_t length = std::strlen(text);
    if (length == 0 || length > 4)
        return false;
    value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    return value > 0;
}

// A disc's bytes: 1 to 18 decimal digits, no leading 0, as weigher takes a capacity.
bool parse_bytes(const char* text, int64_t& value) {
    size_t length = std::strlen(text);
    // Refusing a leading 0 also refuses "0" itself, which make_options uses for no capacity given.
    // Eighteen digits cannot overflow an int64_t.
    if (length == 0 || length > 18 || text[0] == '0')
        return false;
    value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool parse_find(int argc, char** argv, find_options& find) {
    bool options_end = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // The argument after -c is taken whatever it looks like, even with a leading dash. A -c in
        // last place has no value and falls through to the dash test, which refuses it.
        if (!options_end && a == "-c" && i + 1 < argc) {
            find.catalogs.push_back(argv[++i]);
        } else if (!options_end && a == "--") {
            // From here on everything is a pattern, so "-- -x.wav" searches for a name with a
            // dash, and a second "--" is itself a pattern.
            options_end = true;
        } else if (!options_end && !a.empty() && a[0] == '-') {
            return false;
        } else if (!a.empty()) {
            find.patterns.push_back(a);
        } else {
            return false;  // an empty pattern would match every file
        }
    }
    return !find.patterns.empty();
}

// Each option may be given once. A repeat, a missing value or an option of another command matches
// no branch and ends in the final refusal: --threads belongs to make, --capacity to room, and
// --label to all three.
bool parse_make(int argc, char** argv, catalog_command command, make_options& make) {
    bool label_given = false, threads_given = false, capacity_given = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An empty label is refused here because an empty make.label means the default. The test
        // of i + 1 must precede the look at the next argument.
        if (a == "--label" && i + 1 < argc && !label_given && argv[i + 1][0] != '\0') {
            make.label = argv[++i];
            label_given = true;
        } else if (a == "--threads" && i + 1 < argc && !threads_given &&
                   command == catalog_command::make) {
            if (!parse_count(argv[++i], make.threads))
                return false;
            threads_given = true;
        } else if (a == "--capacity" && i + 1 < argc && !capacity_given &&
                   command == catalog_command::room) {
            if (!parse_bytes(argv[++i], make.capacity))
                return false;
            capacity_given = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool parse_catalog_arguments(int argc, char** argv, catalog_arguments& arguments) {
    if (argc < 2)
        return false;
    // Reached only with argc of at least 2, which is also why both parsers can start at index 2.
    std::string command = argv[1];
    if (command == "find") {
        arguments.command = catalog_command::find;
        return parse_find(argc, argv, arguments.find);
    }
    if (command == "make")
        arguments.command = catalog_command::make;
    else if (command == "room")
        arguments.command = catalog_command::room;
    else if (command == "label")
        arguments.command = catalog_command::label;
    else
        return false;
    return parse_make(argc, argv, arguments.command, arguments.make);
}

void print_catalog_usage(std::FILE* out) {
    std::fputs(
        "usage: catalog make [--label LABEL] [--threads N]\n"
        "       catalog find [-c CATALOG]... PATTERN...\n"
        "       catalog room [--label LABEL] [--capacity BYTES]\n"
        "       catalog label [--label LABEL]\n"
        "make: after runbat b.bat, writes the set's catalog LABEL.catalog.txt and its page\n"
        "  LABEL.catalog.html here, and each disc's SHA256SUMS and catalog copy in\n"
        "  .discdeal/disc/N/. LABEL: 1 to 14 of A-Z, 0-9, _ (default: the folder's name and\n"
        "  the date).\n"
        "find: prints LABEL, disc and path of each file matching a PATTERN (a glob with * ? [...]\n"
        "  over the whole path, else a part of it; A-Z in either case) in the catalogs (default:\n"
        "  every *.catalog.txt here). Exit status 0: found, 1: nothing, 2: usage or error.\n"
        "room: before packing, the bytes each disc keeps free for the catalog and SHA256SUMS;\n"
        "  with --capacity, also the bytes of BYTES left for the entries.\n"
        "label: prints the label make would give the set.\n",
        out);
}

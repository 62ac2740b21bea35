/*
 * Turns the command line into a cutter_arguments: the first word picks the command, and for cut a
 * loop takes the options in either order. Fields are filled while parsing, so after a false result
 * the structure may be half set and must not be used.
 */
#include "command_line.h"

#include <cstdlib>
#include <cstring>

namespace {

bool parse_bytes(const char* text, int64_t& bytes) {
    size_t n = std::strlen(text);
    // 18 digits stay below 2^63, so strtoll cannot overflow; strspn turns away signs, spaces and
    // suffixes such as "700M".
    if (n == 0 || n > 18 || std::strspn(text, "0123456789") != n)
        return false;
    bytes = std::strtoll(text, nullptr, 10);
    return bytes > 0;
}

}  // namespace

bool parse_cutter_arguments(int argc, char** argv, cutter_arguments& a) {
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "join") == 0) {
        a.command = cutter_command::join;
        return argc == 2;
    }
    if (std::strcmp(argv[1], "cut") != 0)
        return false;
    a.command = cutter_command::cut;
    bool capacity = false;
    for (int k = 2; k < argc; ++k) {
        // A "-c" with nothing after it, or a second one, falls through to the refusal below.
        if (std::strcmp(argv[k], "-c") == 0 && k + 1 < argc && !capacity) {
            if (!parse_bytes(argv[++k], a.cut.capacity))
                return false;
            capacity = true;
        } else if (std::strcmp(argv[k], "-r") == 0 && !a.cut.inside_folders) {
            // The flag doubles as the mark that "-r" was seen, so it must be false on entry.
            a.cut.inside_folders = true;
        } else {
            return false;
        }
    }
    return capacity;
}

void print_cutter_usage(std::FILE* out) {
    std::fputs(
        "usage: cutter cut -c BYTES [-r]\n"
        "       cutter join\n"
        "cut:  cuts every file of the current folder larger than a disc of BYTES takes\n"
        "      into pieces NAME.part01ofNN... that fit (-r: also the files inside its\n"
        "      folders); the last piece is a folder with join.sh, join.bat and\n"
        "      NAME.sha256. Of the folder's own entries only those in filelist.txt\n"
        "      are cut, where dirscan wrote one.\n"
        "join: joins the cut files again once their pieces are back (after\n"
        "      runbat b2.bat) and removes the pieces.\n"
        "Both first finish or take back what a run that was stopped left.\n",
        out);
}

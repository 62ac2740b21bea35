#include "weigher.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "error_places.h"
#include "file_list.h"
#include "ko_error.h"
#include "size_list_writer.h"
#include "sizing.h"
#include "texts.h"

namespace {

// A block size: decimal digits only, 1 to 2^31 - 1.
bool parse_block_size(const char* text, int64_t& block) {
    size_t length = std::strlen(text);
    if (length == 0 || length > 10)
        return false;
    int64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 0x7fffffff)
        return false;
    block = value;
    return true;
}

}  // namespace

bool parse_weigher_options(int argc, char** argv, weigher_options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-b") != 0 || i + 1 >= argc)
            return false;
        if (!parse_block_size(argv[++i], options.block_size))
            return false;
    }
    return true;
}

void print_weigher_usage() {
    std::fputs(
        "usage: weigher [-b BLOCK]\n"
        "Reads filelist.txt and writes sizelist.txt: each entry's size in bytes, rounded up\n"
        "to whole blocks of BLOCK bytes (default 2048; 1 for exact bytes).\n",
        stderr);
}

void run_weigher(const weigher_options& options) {
    std::vector<std::string> entries = read_file_list("filelist.txt");
    std::string list;
    {
        progress_meter progress;
        for (const std::string& name : entries) {
            if (!name_fits_size_list(name)) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s\n", name.c_str());
                throw ko_error(texts::unusable_name.sjis, place::weigher::source,
                               place::weigher::unusable_name);
            }
            int64_t size = name.empty() ? 0 : measure_entry(name, options.block_size, progress);
            append_size_line(list, name, size);
        }
    }
    write_size_list("sizelist.txt", list);
}

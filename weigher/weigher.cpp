#include "weigher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "error_places.h"
#include "file_list.h"
#include "ko_error.h"
#include "size_list_writer.h"
#include "sizing.h"
#include "sum_list_room.h"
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

bool parse_layout(const char* text, weigher_fs& fs) {
    const struct {
        const char* name;
        weigher_fs fs;
    } names[] = {{"bytes", weigher_fs::bytes},
                 {"iso", weigher_fs::iso},
                 {"udf", weigher_fs::udf},
                 {"any", weigher_fs::any}};
    for (const auto& n : names) {
        if (std::strcmp(text, n.name) == 0) {
            fs = n.fs;
            return true;
        }
    }
    return false;
}

}  // namespace

bool parse_weigher_options(int argc, char** argv, weigher_options& options) {
    bool fs_given = false, block_given = false, sums_given = false;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return false;
        if (std::strcmp(argv[i], "-b") == 0 && !block_given) {
            if (!parse_block_size(argv[++i], options.block_size))
                return false;
            block_given = true;
        } else if (std::strcmp(argv[i], "-fs") == 0 && !fs_given) {
            if (!parse_layout(argv[++i], options.fs))
                return false;
            fs_given = true;
        } else if (std::strcmp(argv[i], "-sums") == 0 && !sums_given) {
            if (std::strcmp(argv[++i], "sha256") != 0)
                return false;
            options.sha256_lists = sums_given = true;
        } else {
            return false;
        }
    }
    // -b alone keeps its meaning from before there were disc layouts: bytes in blocks of N.
    if (block_given && !fs_given)
        options.fs = weigher_fs::bytes;
    return options.fs == weigher_fs::bytes || options.block_size == 2048;
}

void print_weigher_usage(std::FILE* out) {
    std::fputs(
        "usage: weigher [-fs LAYOUT] [-b BLOCK] [-sums sha256]\n"
        "Reads filelist.txt and writes sizelist.txt: each entry's size in bytes as a disc\n"
        "needs it. LAYOUT is the file system the discs will be written with:\n"
        "  iso    ISO 9660 level 3 + Joliet + Rock Ridge (xorriso -as mkisofs -iso-level 3 -R -J)\n"
        "  udf    the UDF bridge (genisoimage -iso-level 3 -R -J -udf -allow-limited-size)\n"
        "  any    the larger of iso and udf for each entry (the default)\n"
        "  bytes  the data only, rounded up to whole blocks of BLOCK bytes (default 2048;\n"
        "         1 for exact bytes); -b BLOCK alone means -fs bytes\n"
        "A disc layout counts in 2048-byte sectors: -b with it must be 2048.\n"
        "-sums sha256 adds to each size the bytes of its files' lines in the disc's SHA256SUMS.\n",
        out);
}

namespace {

int64_t size_of(const weigher_options& options, const measured_entry& m, int32_t identifier) {
    switch (options.fs) {
        case weigher_fs::bytes:
            break;
        case weigher_fs::iso:
            return disc_size(disc_layout::iso, m, identifier);
        case weigher_fs::udf:
            return disc_size(disc_layout::udf, m, identifier);
        case weigher_fs::any:
            return std::max(disc_size(disc_layout::iso, m, identifier),
                            disc_size(disc_layout::udf, m, identifier));
    }
    return m.bytes;
}

}  // namespace

void run_weigher(const weigher_options& options) {
    std::vector<std::string> names = read_file_list("filelist.txt");
    measure_request request;
    request.block = options.block_size;
    request.iso = options.fs == weigher_fs::iso || options.fs == weigher_fs::any;
    request.udf = options.fs == weigher_fs::udf || options.fs == weigher_fs::any;
    // Every entry is measured before any is sized: the top folder's identifiers depend on all.
    std::vector<measured_entry> entries;
    {
        progress_meter progress;
        for (const std::string& name : names) {
            if (!name_fits_size_list(name)) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s\n", name.c_str());
                throw ko_error(texts::unusable_name.sjis, place::weigher::source,
                               place::weigher::unusable_name);
            }
            if (!name.empty())
                entries.push_back(measure_tree(name, name, request, 2, 2, false, progress));
        }
    }
    std::vector<disc_entry> top;
    for (const measured_entry& m : entries) top.push_back(m.entry);
    std::vector<int32_t> identifiers = identifiers_of(top);
    std::string list;
    size_t next = 0;
    for (const std::string& name : names) {
        int64_t size = 0;
        if (!name.empty()) {
            size = size_of(options, entries[next], identifiers[next]);
            if (options.sha256_lists)
                size += sum_list_bytes(name);
            ++next;
        }
        append_size_line(list, name, size);
    }
    write_size_list("sizelist.txt", list);
}

/*
 * Turns the command line into options, then measures the listed names and writes their sizes out.
 * run_weigher goes over the names twice: the first pass fills `entries` with one element per
 * non-empty name, and the second uses `next` to match each name to its measurement and identifier
 * size. The identifiers need the whole top level, so sizing cannot start earlier. Problems from
 * both passes gather in one vector, which is reported before the list is written.
 */
#include "weigher.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "entry_names.h"
#include "error_places.h"
#include "file_list.h"
#include "ko_error.h"
#include "left_out.h"
#include "size_list_writer.h"
#include "sizing.h"
#include "split.h"
#include "texts.h"

namespace {

// A count of bytes: decimal digits only, at most `digits` of them, from 1 to `most`.
bool parse_bytes(const char* text, size_t digits, int64_t most, int64_t& out) {
    size_t length = std::strlen(text);
    if (length == 0 || length > digits)
        return false;
    int64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The length test above keeps this in range: 18 digits stay below 10^18, so neither the
        // product nor the sum can overflow int64_t.
        value = value * 10 + (text[i] - '0');
    }
    // Zero is refused here, which leaves a capacity of 0 free to mean that none was given. Leading
    // zeros pass: "007" is 7.
    if (value < 1 || value > most)
        return false;
    out = value;
    return true;
}

// A block size: 1 to 2^31 - 1.
bool parse_block_size(const char* text, int64_t& block) {
    // Ten digits alone do not keep to the limit: 2147483648 passes the length test and is refused
    // by the value.
    return parse_bytes(text, 10, 0x7fffffff, block);
}

// A capacity in bytes: 1 up to 10^18 - 1 (18 digits).
bool parse_capacity(const char* text, int64_t& capacity) {
    return parse_bytes(text, 18, INT64_MAX, capacity);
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

// Each option is taken once: a repeated one fails its own test, falls through the chain and ends
// in the last else. `options` may be partly filled when the result is false.
bool parse_weigher_options(int argc, char** argv, weigher_options& options) {
    bool fs_given = false, block_given = false, capacity_given = false, sums_given = false,
         charset_given = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-split") == 0 && !options.split) {
            options.split = true;
            continue;
        }
        // Every option from here on takes a value, so this test keeps argv[i + 1] and argv[++i] in
        // range. -split takes none and is handled above, where it may also be the last argument.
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
        } else if (std::strcmp(argv[i], "-charset") == 0 && !charset_given && argv[i + 1][0]) {
            // An empty value does not reach this branch; it falls through to the refusal at the
            // end.
            options.charset = charset_named(argv[++i]);
            charset_given = true;
        } else if (std::strcmp(argv[i], "-c") == 0 && !capacity_given) {
            if (!parse_capacity(argv[++i], options.capacity))
                return false;
            capacity_given = true;
        } else if (std::strcmp(argv[i], "-sums") == 0 && !sums_given) {
            if (std::strcmp(argv[++i], "sha256") != 0)
                return false;
            options.sha256_lists = sums_given = true;
        } else {
            return false;
        }
    }
    // Tested after the loop because -split may stand before -c on the command line.
    if (options.split && !capacity_given)
        return false;
    // -b alone keeps its meaning from before there were disc layouts: bytes in blocks of N.
    if (block_given && !fs_given)
        options.fs = weigher_fs::bytes;
    // Must follow the line above: "-b 1024" alone has just become the bytes layout and passes,
    // while "-fs iso -b 1024" is refused.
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
        "NAME is the charset the names are written in (mkimages.sh --charset, e.g. cp932,\n"
        "utf-8); without it each name is sized in its widest form under any charset.\n"
        "-sums sha256 adds to each size the bytes of its files' lines in the disc's SHA256SUMS.\n"
        "-c BYTES names every entry larger than a disc of BYTES at once and writes no list;\n"
        "with -split a folder larger than that is listed by its entries (\"a/b\"), as deep as\n"
        "needed, each sized with the folders it needs around it on a disc.\n",
        out);
}

void run_weigher(const weigher_options& options) {
    std::vector<std::string> names = read_file_list("filelist.txt");
    // With a capacity the chain runs: every problem is gathered for one report.
    std::vector<entry_problem> problems;
    bool gather = options.capacity > 0;
    measure_request request;
    request.block = options.block_size;
    request.iso = options.fs == weigher_fs::iso || options.fs == weigher_fs::any;
    request.udf = options.fs == weigher_fs::udf || options.fs == weigher_fs::any;
    request.unreadable = gather ? &problems : nullptr;
    request.charset = options.charset;
    std::vector<std::string> left_out = read_left_out();
    request.left_out = &left_out;
    std::vector<disc_problem> refusals;
    if (request.iso || request.udf)
        request.problems = &refusals;
    // Every entry is measured before any is sized: the top folder's identifiers depend on all.
    std::vector<measured_entry> entries;
    {
        progress_meter progress;
        for (const std::string& name : names) {
            if (gather && !name.empty() && !name_fits_size_list(name)) {
                // The name is noted but still measured below, so `entries` keeps an element for it
                // and `next` stays in step in the second pass.
                problems.push_back({name, &texts::unscriptable_name, 0, 0});
            } else if (gather && !name.empty() && !is_script_safe_name(name)) {
                problems.push_back({name, &texts::unscriptable_name, 0, 0});
            } else if (!name_fits_size_list(name)) {
                // Without a capacity the first unusable name ends the run at once. Flushing stdout
                // first keeps its text ahead of the name when both streams share a terminal.
                std::fflush(stdout);
                std::fprintf(stderr, "%s\n", name.c_str());
                throw ko_error(texts::unusable_name.sjis, place::weigher::source,
                               place::weigher::unusable_name);
            }
            if (name.empty())
                continue;
            // Names of one file inside one entry share its data; entries may go to different
            // discs, so each keeps its own.
            std::set<std::pair<uint64_t, uint64_t>> linked;
            if (request.iso || request.udf)
                request.linked = &linked;
            entries.push_back(measure_tree(name, name, request, 2, 2, false, progress));
            // `linked` ends with this turn of the loop, so its address must not stay behind in the
            // request.
            request.linked = nullptr;
        }
    }
    std::vector<disc_entry> top;
    for (const measured_entry& m : entries) top.push_back(m.entry);
    if (request.problems != nullptr) {
        folder_problems("", top, options.charset, refusals);
        // The iso layout writes Joliet long names: a name longer still is cut there.
        warn_of_cut_names(refusals, request.iso);
        // With the any layout both flags are true, so a refusal by either builder counts. These
        // problems are gathered even when no capacity was given.
        for (const disc_problem& p : refusals)
            if (stops_layouts(p, request.iso, request.udf))
                problems.push_back({p.name, p.what, 0, 0});
        // A split folder's pieces are measured again: their refusals are known already.
        request.problems = nullptr;
    }
    std::vector<int32_t> identifiers = identifiers_of(top);
    split_rules rules;
    rules.fs = options.fs;
    // The copy is taken after `linked` and `problems` are cleared, so it carries neither. It still
    // points to `left_out` and `problems` of this function through its other fields, so those
    // vectors must outlive `rules`.
    rules.request = request;
    rules.capacity = options.capacity;
    rules.split = options.split;
    rules.sha256_lists = options.sha256_lists;
    std::string list;
    size_t next = 0;
    progress_meter progress;
    for (const std::string& name : names) {
        if (name.empty()) {
            // An empty line has no measurement and leaves `next` alone: for the names a, empty, b,
            // the elements used are 0, none and 1.
            append_size_line(list, name, 0);
            continue;
        }
        std::vector<sized_piece> pieces =
            pieces_of(rules, name, entries[next], identifiers[next], progress, problems);
        ++next;
        // Each piece of a split folder is a group of its own.
        for (size_t i = 0; i < pieces.size(); ++i) {
            // The separator goes between pieces and not after the last: a/x and a/y give a/x, an
            // empty line, a/y. What follows is up to the file list's own lines.
            if (i > 0)
                append_size_line(list, "", 0);
            append_size_line(list, pieces[i].path, pieces[i].size);
        }
    }
    // Comes before the write, so an exception raised here leaves the present sizelist.txt as it
    // was.
    report_problems(problems);
    write_size_list("sizelist.txt", list);
}

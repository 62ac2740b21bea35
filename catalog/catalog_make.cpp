#include "catalog_make.h"

#include <cstdio>
#include <ctime>
#include <set>

#include "chain_files.h"
#include "failure.h"
#include "file_facts.h"
#include "hashing.h"
#include "left_out.h"
#include "output_files.h"
#include "page.h"
#include "platform.h"
#include "set_label.h"
#include "sum_lines.h"
#include "tree_files.h"

namespace {

const std::string state_folder = ".discdeal";
const std::string discs_folder = ".discdeal/disc";

// Names in a disc folder that c1.txt does not give it: put there after the move, they would be
// on the disc but in neither list, so each is named.
void warn_of_strangers(uint32_t disc, const std::vector<std::string>& entries) {
    std::string folder = std::to_string(disc);
    platform::directory* dir = platform::open_directory(folder.c_str());
    if (dir == nullptr)
        return;  // the walk of its entries reports it
    std::set<std::string> listed(entries.begin(), entries.end());
    std::string name;
    while (platform::read_directory(dir, name)) {
        if (name != "." && name != ".." && listed.count(name) == 0)
            std::fprintf(stderr, "catalog: disc %u: %s is not in c1.txt: not in the lists\n", disc,
                         name.c_str());
    }
    platform::close_directory(dir);
}

// Every file of every disc, disc by disc in c1.txt's order of entries, with its digest.
std::vector<catalog_record> survey(const std::vector<std::vector<std::string>>& discs,
                                   const std::string& label, uint32_t threads) {
    std::vector<catalog_record> records;
    std::vector<std::string> locals;
    std::vector<std::string> left_out = read_left_out();
    for (uint32_t d = 0; d < discs.size(); ++d) {
        tree_listing listing;
        for (const std::string& entry : discs[d])
            list_tree(std::to_string(d), entry, listing, left_out);
        warn_of_strangers(d, discs[d]);
        for (const tree_file& f : listing.files) {
            records.push_back({label, d, f.path, f.size, f.modified, ""});
            locals.push_back(local_path(std::to_string(d), f.path));
        }
        for (const std::string& path : listing.skipped)
            std::fprintf(stderr, "catalog: disc %u: %s is no plain file: not in the lists\n", d,
                         path.c_str());
    }
    int64_t total = 0;
    for (const catalog_record& r : records) total += r.size;
    std::vector<file_digest> digests = digests_of(locals, threads, total, platform::is_terminal(2));
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].sha256 = digests[i].hex;
        records[i].size = digests[i].length;  // what was read, should the file have changed
    }
    return records;
}

// The per-disc folders of the set: one for each disc, none left over from a larger set.
void write_disc_files(const std::vector<catalog_record>& records, uint32_t discs,
                      const std::string& label, const std::string& catalog) {
    ensure_folder(state_folder);
    ensure_folder(discs_folder);
    for (uint32_t d = 0; d < discs; ++d) {
        std::string folder = discs_folder + "/" + std::to_string(d);
        if (platform::examine_entry(folder.c_str()).kind == platform::entry_kind::folder)
            remove_flat_folder(folder);  // an earlier set's files, whatever their names
        ensure_folder(folder);
        write_replacing(folder + "/SHA256SUMS", sum_list_of(records, d));
        write_replacing(folder + "/" + catalog_file_name(label), catalog);
    }
    for (uint32_t d = discs;; ++d) {
        std::string folder = discs_folder + "/" + std::to_string(d);
        if (platform::examine_entry(folder.c_str()).kind != platform::entry_kind::folder)
            break;
        remove_flat_folder(folder);
    }
}

uint32_t reader_count(uint32_t asked) {
    if (asked > 0)
        return asked;
    uint32_t processors = platform::processor_count();
    return processors < 4 ? processors : 4;
}

}  // namespace

std::string choose_label(const std::string& given, uint32_t discs) {
    std::string label = given;
    if (label.empty()) {
        std::time_t now = std::time(nullptr);
        std::tm* local = std::localtime(&now);
        label = default_label(platform::current_folder_name(), local->tm_year + 1900,
                              local->tm_mon + 1, local->tm_mday, discs);
    }
    std::string problem = label_problem(label, discs);
    if (!problem.empty())
        fail(place::catalog::bad_label, "the set's label cannot be used", label + ": " + problem);
    return label;
}

std::string catalog_file_name(const std::string& label) {
    return label + ".catalog.txt";
}
std::string page_file_name(const std::string& label) {
    return label + ".catalog.html";
}

std::string catalog_text_of(const std::vector<catalog_record>& records) {
    std::string text = catalog_header;
    for (const catalog_record& r : records) text += format_record(r);
    return text;
}

std::string sum_list_of(const std::vector<catalog_record>& records, uint32_t disc) {
    std::string text;
    for (const catalog_record& r : records) {
        if (r.disc == disc)
            text += sum_list_line(r.sha256, r.path);
    }
    return text;
}

void run_make(const make_options& options) {
    std::vector<std::vector<std::string>> discs = read_assignment("c1.txt");
    uint32_t count = static_cast<uint32_t>(discs.size());
    std::string label = choose_label(options.label, count);
    std::string catalog_name = catalog_file_name(label), page_name = page_file_name(label);
    for (const std::string& name : {catalog_name, page_name}) {
        if (platform::examine_entry(name.c_str()).kind != platform::entry_kind::missing)
            fail(place::catalog::catalog_exists, "a set of this label is recorded here already",
                 name + " is here: keep it and choose another label (--label)");
    }
    std::vector<catalog_record> records = survey(discs, label, reader_count(options.threads));
    std::string catalog = catalog_text_of(records);
    write_disc_files(records, count, label, catalog);
    write_replacing(state_folder + "/label", label + "\n");
    std::string report;
    read_whole("c2.txt", report);  // the fills as deal measured them; the page does without
    if (!write_new(page_name, make_page(label, records, count, disc_fills_of(report, count))) ||
        !write_new(catalog_name, catalog))
        fail(place::catalog::catalog_exists, "a set of this label is recorded here already",
             catalog_name + " appeared while the set was read");
    std::printf("catalog: set %s, %u discs, %zu files: %s, %s\n", label.c_str(), count,
                records.size(), catalog_name.c_str(), page_name.c_str());
}

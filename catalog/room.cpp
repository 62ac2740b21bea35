/*
 * Works out how many bytes to keep free on a disc for the catalog before the packing is known.
 * run_room lists the files behind filelist.txt with the left-out ones in hand, catalog_bytes_bound
 * adds up a record length for each, and disc_room rounds the sum to sectors and adds a fixed
 * amount.
 */
#include "room.h"

#include "catalog_text.h"
#include "chain_files.h"
#include "failure.h"
#include "left_out.h"
#include "set_label.h"

namespace {

constexpr int64_t sector = 2048;

int64_t whole_sectors(int64_t bytes) {
    // Rounds up: 1 and 2048 give 2048, 2049 gives 4096, and 0 stays 0.
    return (bytes + sector - 1) / sector * sector;
}

}  // namespace

int64_t catalog_bytes_bound(const std::vector<tree_file>& files, size_t label_length,
                            size_t entries) {
    // Counts on at most one disc per entry, numbered from 0: 11 entries reach disc 10, so two
    // digits.
    size_t disc_digits = std::to_string(entries > 1 ? entries - 1 : 0).size();
    int64_t bytes = static_cast<int64_t>(std::string(catalog_header).size());
    for (const tree_file& f : files)
        bytes += static_cast<int64_t>(
            record_length(label_length, disc_digits, escape_field(f.path).size(), f.size));
    return bytes;
}

int64_t disc_room(int64_t catalog_bytes) {
    return whole_sectors(catalog_bytes) + sector + 2 * root_file_sectors * sector;
}

int64_t bytes_left(int64_t capacity, int64_t room) {
    // Equality fails too, so the result is at least 1.
    if (capacity <= room)
        fail(place::catalog::room_exceeds_disc, "the catalog needs more room than a disc holds",
             std::to_string(room) + " bytes for the catalog and SHA256SUMS, " +
                 std::to_string(capacity) + " on a disc");
    return capacity - room;
}

int64_t run_room(const std::string& label) {
    if (!label.empty()) {
        std::string problem = label_problem(label, 1);
        if (!problem.empty())
            fail(place::catalog::bad_label, "the set's label cannot be used",
                 label + ": " + problem);
    }
    std::vector<std::string> entries = read_entry_names("filelist.txt");
    tree_listing listing;
    std::vector<std::string> left_out = read_left_out();
    for (const std::string& entry : entries) list_tree("", entry, listing, left_out);
    // With no label given the longest is assumed, so a shorter one still fits.
    size_t label_length = label.empty() ? longest_label : label.size();
    return disc_room(catalog_bytes_bound(listing.files, label_length, entries.size()));
}

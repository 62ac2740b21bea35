#include "disc_layout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "iso9660.h"
#include "joliet.h"
#include "md5_recording.h"
#include "rock_ridge.h"
#include "udf.h"

namespace {

// The iso builder splits a file into extents of 4 GiB less one sector.
constexpr int64_t iso_extent_bytes = 0xFFFFF800;

rock_ridge::style rr_style(disc_layout layout) {
    return layout == disc_layout::udf ? rock_ridge::bridge_builder : rock_ridge::iso_builder;
}

// An entry's records in one folder: ISO 9660 records (one per extent), their continuation
// bytes, and Joliet records.
struct entry_records {
    int32_t iso_length = 0;
    int32_t continued = 0;
    int64_t iso_count = 1;
    int32_t joliet_length = 0;  // 0: not in the Joliet tree
    int64_t joliet_count = 1;
};

// Whether the entry has a record in the Joliet tree: xorriso leaves links out.
bool in_joliet(disc_layout layout, const disc_entry& e) {
    return layout == disc_layout::udf || e.kind != disc_kind::link;
}

// The iso layout writes Joliet long names.
int32_t joliet_limit(disc_layout layout) {
    return layout == disc_layout::iso ? joliet::long_names : joliet::short_names;
}

int64_t udf_name_bytes(const disc_entry& e) {
    return e.udf_name >= 0 ? e.udf_name : static_cast<int64_t>(e.name.size());
}

entry_records records_of(disc_layout layout, const disc_entry& e, int32_t id, int32_t extra_su) {
    entry_records r;
    int64_t name = static_cast<int64_t>(e.name.size());
    int32_t link = e.kind == disc_kind::link ? rock_ridge::sl_bytes(e.target, e.target_known) : 0;
    if (e.kind == disc_kind::device)
        extra_su += rock_ridge::pn_bytes;
    rock_ridge::written_record w = rock_ridge::write_record(rr_style(layout), id, name, link,
                                                            extra_su + md5_record_bytes(layout, e));
    r.iso_length = w.length;
    r.continued = w.continued;
    if (layout == disc_layout::iso && e.kind == disc_kind::file)
        r.iso_count = iso9660::extents_of(e.size, iso_extent_bytes);
    r.joliet_count = r.iso_count;
    if (in_joliet(layout, e))
        r.joliet_length = joliet::record_length(name, joliet_limit(layout));
    return r;
}

// Continuation areas never cross a sector boundary; one larger than half a sector is charged
// in whole sectors of its own, so that the packing bound sees only small ones.
constexpr int32_t small_area = 1024;

int64_t path_tables(disc_layout layout, const disc_entry& e, int32_t id) {
    int64_t name = static_cast<int64_t>(e.name.size());
    // An L and an M table in each tree.
    return 2 * iso9660::path_table_record(id) +
           (in_joliet(layout, e) ? 2 * joliet::path_table_record(name, joliet_limit(layout)) : 0);
}

}  // namespace

nested_size leaf_size(disc_layout layout, const disc_entry& entry) {
    nested_size s;
    if (entry.linked_again) {
        // Only the File Entry of this name: the data is stored with the first, and so is its
        // MD5 (the name's record still carries its field).
        if (layout == disc_layout::udf)
            s.bytes = (udf::file_sectors(entry.size) - sectors_for(entry.size)) * sector_bytes;
    } else if (layout == disc_layout::iso) {
        s.bytes = sectors_for(entry.size) * sector_bytes + md5_array_bytes(layout, entry);
    } else if (entry.kind == disc_kind::link) {
        s.bytes = udf::link_sectors(entry.target, entry.target_known) * sector_bytes;
    } else {
        s.bytes = udf::file_sectors(entry.size) * sector_bytes;
    }
    return s;
}

int32_t child_level(disc_layout layout, int32_t level, bool& relocated) {
    relocated = layout == disc_layout::udf && level + 1 > 8;
    return relocated ? 3 : level + 1;
}

namespace {

// A record and the key the builder sorts it by.
struct sorted_record {
    std::string key;
    int32_t length;
    bool operator<(const sorted_record& o) const { return key < o.key; }
};

// Sectors of a directory extent. Records with a key are in the builder's order of the keys;
// each record without one (its place unknown) can add at most one sector wherever it goes, so
// the count is the smaller of that and the bound for any order.
int64_t extent_of(std::vector<sorted_record>& records, int32_t dot_first, int32_t dot_second) {
    std::vector<int32_t> all{dot_first, dot_second};
    std::vector<sorted_record> placed;
    int64_t unplaced = 0;
    for (const sorted_record& r : records) {
        all.push_back(r.length);
        if (r.key.empty())
            ++unplaced;
        else
            placed.push_back(r);
    }
    std::stable_sort(placed.begin(), placed.end());
    std::vector<int32_t> in_order{dot_first, dot_second};
    for (const sorted_record& r : placed) in_order.push_back(r.length);
    return std::min(iso9660::extent_sectors(in_order) + unplaced,
                    iso9660::extent_sectors_bound(all));
}

// xorriso sorts Joliet records by their UCS-2 names. An ASCII name is its first 103 bytes, each
// a character, and '_' for one Joliet forbids (* / : ; ? \).
// Two names alike so are numbered: their place is not known. genisoimage's Joliet order
// follows rules of its own: no place is known there.
std::vector<std::string> joliet_keys(disc_layout layout, const std::vector<disc_entry>& children) {
    std::vector<std::string> keys(children.size());
    if (layout != disc_layout::iso)
        return keys;
    std::unordered_map<std::string, int> alike;
    for (size_t i = 0; i < children.size(); ++i) {
        std::string key = children[i].name.substr(0, joliet::long_names);
        bool known = children[i].kind != disc_kind::link;  // no Joliet record
        for (char& c : key) {
            unsigned char b = static_cast<unsigned char>(c);
            if (b < 0x20)
                known = false;
            else if (b > 0x7e)
                known = false;  // its character, and so its place, depends on the locale
            else if (std::strchr("*/:;?\\", c) != nullptr)
                c = '_';
        }
        if (known && ++alike[key] == 1)
            keys[i] = key;
    }
    for (std::string& key : keys)
        if (!key.empty() && alike[key] > 1)
            key.clear();
    return keys;
}

}  // namespace

nested_size folder_size(disc_layout layout, const disc_entry& self,
                        const std::vector<disc_entry>& children,
                        const std::vector<nested_size>& child_sizes, int32_t level,
                        bool relocated) {
    nested_size s;
    std::vector<int32_t> ids = identifiers_of(children);
    std::vector<const std::string*> names;
    std::vector<bool> folders;
    for (const disc_entry& c : children) {
        names.push_back(&c.name);
        folders.push_back(c.kind == disc_kind::folder);
    }
    std::vector<std::string> exact = iso9660::exact_identifiers(names, folders);
    std::vector<std::string> jkeys = joliet_keys(layout, children);
    rock_ridge::style style = rr_style(layout);
    int32_t dot = iso9660::record_length(1, rock_ridge::dot_system_use(style));
    std::vector<sorted_record> iso, joliet_records;
    std::vector<int32_t> areas;
    int64_t whole_areas = 0;
    int64_t udf_data = udf::parent_descriptor;
    int64_t moved_records = 0;  // bytes of records this folder's moved folders add to rr_moved
    bool moves = false;
    child_level(layout, level, moves);
    for (size_t i = 0; i < children.size(); ++i) {
        const disc_entry& c = children[i];
        bool moved = moves && c.kind == disc_kind::folder;
        // A moved folder leaves a file record with a CL entry; its record in rr_moved has RE.
        entry_records r = records_of(layout, c, ids[i], moved ? 12 : 0);
        if (moved) {
            entry_records in_moved = records_of(layout, c, ids[i], 4);
            moved_records +=
                iso9660::record_allowance(in_moved.iso_length, iso9660::largest_record) +
                (in_moved.continued > 0 ? 2 * in_moved.continued : 0);
        }
        for (int64_t k = 0; k < r.iso_count; ++k) iso.push_back({exact[i], r.iso_length});
        if (r.continued > small_area)
            whole_areas += sectors_for(r.continued) + 1;
        else if (r.continued > 0)
            for (int64_t k = 0; k < r.iso_count; ++k) areas.push_back(r.continued);
        if (r.joliet_length > 0)
            for (int64_t k = 0; k < r.joliet_count; ++k)
                joliet_records.push_back({jkeys[i], r.joliet_length});
        udf_data += udf::identifier_descriptor(udf_name_bytes(c));
        if (c.kind == disc_kind::folder)
            s.bytes += path_tables(layout, c, ids[i]);
        s.bytes += child_sizes[i].bytes;
        s.relocates = s.relocates || child_sizes[i].relocates || moved;
    }
    // ".." of a folder moved to rr_moved carries a PL entry.
    int64_t sectors =
        extent_of(iso, dot, relocated ? dot + 12 : dot) + iso9660::extent_sectors_bound(areas) +
        whole_areas +
        (in_joliet(layout, self) ? extent_of(joliet_records, joliet::dot_record, joliet::dot_record)
                                 : 0);
    if (layout == disc_layout::udf)
        sectors += 1 + sectors_for(udf_data);  // the folder's File Entry and its descriptors
    s.bytes += sectors * sector_bytes + moved_records;
    return s;
}

std::vector<int32_t> identifiers_of(const std::vector<disc_entry>& entries) {
    std::vector<const std::string*> names;
    std::vector<bool> folders;
    for (const disc_entry& e : entries) {
        names.push_back(&e.name);
        folders.push_back(e.kind == disc_kind::folder);
    }
    return iso9660::identifier_bounds(names, folders);
}

int64_t top_allowance(disc_layout layout, const disc_entry& entry, const nested_size& size,
                      int32_t identifier) {
    entry_records r = records_of(layout, entry, identifier, 0);
    int64_t bytes = r.iso_count * iso9660::record_allowance(r.iso_length, iso9660::largest_record);
    if (r.continued > small_area)
        bytes += (sectors_for(r.continued) + 1) * sector_bytes;
    else
        bytes += r.iso_count * 2 * r.continued;
    if (r.joliet_length > 0)
        bytes +=
            r.joliet_count * iso9660::record_allowance(
                                 r.joliet_length, joliet::largest_record(joliet_limit(layout)));
    if (layout == disc_layout::udf)
        bytes += udf::identifier_descriptor(udf_name_bytes(entry));
    if (entry.kind == disc_kind::folder)
        bytes += path_tables(layout, entry, identifier);
    if (size.relocates) {
        // rr_moved: its record in the top folder, its "." and "..", its path table records and
        // the last sector of its extent.
        disc_entry moved;
        moved.kind = disc_kind::folder;
        moved.name = "rr_moved";
        entry_records m = records_of(layout, moved, 8, 0);
        int32_t dot = iso9660::record_length(1, rock_ridge::dot_system_use(rr_style(layout)));
        bytes += iso9660::record_allowance(m.iso_length + 2 * dot, iso9660::largest_record) +
                 2 * iso9660::path_table_record(8) + sector_bytes;
    }
    return bytes;
}

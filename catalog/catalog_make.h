// catalog make: after "runbat b.bat", records the set. It walks each disc folder's entries as
// c1.txt lists them, takes every file's SHA-256, and writes the set's catalog LABEL.catalog.txt
// and its page LABEL.catalog.html here (never over an earlier set's), the label in
// .discdeal/label, and for each disc N the files its image or burn adds at the disc's root:
// .discdeal/disc/N/SHA256SUMS and a copy of the catalog. The disc folders are only read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_text.h"

struct make_options {
    std::string label;     // empty: the default for this folder and today
    uint32_t threads = 0;  // readers at once; 0: as many as processors, at most 4
    int64_t capacity = 0;  // room: the disc's bytes, the room to be taken off them; 0: none
};

// The label given, checked for a set of `discs` discs, or the default; raises catalog 15 for a
// label no volume label can carry.
std::string choose_label(const std::string& given, uint32_t discs);

// The set's catalog and page, named after its label.
std::string catalog_file_name(const std::string& label);
std::string page_file_name(const std::string& label);

// The whole catalog: its header and one line per record.
std::string catalog_text_of(const std::vector<catalog_record>& records);

// Disc `disc`'s checksum list, its paths as on the disc.
std::string sum_list_of(const std::vector<catalog_record>& records, uint32_t disc);

// The run in the current folder; see above. Raises the catalog's ko_errors (10, 12 to 17).
void run_make(const make_options& options);

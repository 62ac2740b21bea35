// The set's page: one self-contained HTML file (no network, no outside script or style) that
// shows each disc as a bar of its fill with its top-level entries and their sizes, and a search
// box over every file of the set. The set's data is embedded as JSON in a script element of its
// own type, every "<", ">" and "&" written as a \u escape, and the page's script only ever sets
// text (never markup), so no file name can change the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_text.h"

// Each disc's fill in percent as c2.txt gives it (its lines "DiscN P% ..."), -1 where the
// report says nothing of a disc.
std::vector<double> disc_fills_of(const std::string& report, uint32_t discs);

// The data of the page as JSON: {"label":..., "discs":[{"fill":P,"entries":[[name,bytes],...]}],
// "files":[[disc,path,bytes],...]}, names and paths in the catalog's escaped form.
std::string page_data(const std::string& label, const std::vector<catalog_record>& records,
                      uint32_t discs, const std::vector<double>& fills);

// The whole page.
std::string make_page(const std::string& label, const std::vector<catalog_record>& records,
                      uint32_t discs, const std::vector<double>& fills);

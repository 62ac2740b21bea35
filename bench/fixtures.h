// Inputs shared by the kernel benchmarks: generated size lists written once per process into a
// scratch folder (removed at exit), and the group lists and first-fit packings read from them.
#pragma once

#include <cstdint>
#include <string>

#include "model/packing.h"

namespace bench {

constexpr int64_t dvd_capacity = 4706054144;

// Path of a size list of `family` holding `files` files (seed 1), written on first use.
const std::string& size_list_file(const std::string& family, uint64_t files);

// Number of lines of that file.
uint64_t size_list_lines(const std::string& family, uint64_t files);

// The group list that deal reads from that file; kept for the life of the process.
const ko_array<file_group>& group_list_of(const std::string& family, uint64_t files);

}  // namespace bench

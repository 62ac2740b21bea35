// How a file too large for a disc is cut: the number of pieces, their sizes and their names.
// Every piece but the last fills at most a disc less the room its own records take; the last
// piece also leaves room for the join scripts and the checksum that travel with it.
#pragma once

#include <cstdint>
#include <string>

// Bytes a disc keeps beside a piece for the piece's records in every layout (ISO 9660, Joliet,
// Rock Ridge, UDF) and its line in a disc's SHA256SUMS.
constexpr int64_t piece_record_room = 64 * 1024;
// Bytes the last piece leaves for the join scripts, the checksum file and their folder.
constexpr int64_t join_room = 64 * 1024;
constexpr int64_t sector_bytes = 2048;
constexpr uint32_t most_pieces = 9999;

struct piece_plan {
    uint32_t count = 0;      // 0: the file fits a disc and is left whole
    int64_t piece_size = 0;  // bytes of every piece but the last, a multiple of 2048
    int64_t last_size = 0;
};

// The largest piece a disc of `capacity` bytes takes: 0 when the disc is too small to take
// any piece and the join files.
int64_t largest_piece(int64_t capacity);

// The plan for a file of `size` bytes on discs of `capacity` bytes. False when the disc is too
// small or the file would need more than most_pieces pieces.
bool plan_pieces(int64_t size, int64_t capacity, piece_plan& plan);

// The bytes piece `index` (0-based) holds and where it starts in the file.
int64_t piece_bytes(const piece_plan& plan, uint32_t index);
int64_t piece_start(const piece_plan& plan, uint32_t index);

// "NAME.part01of03" for index 0 of 3: the numbers as wide as the count, at least two digits, so
// that the pieces sort in their order beside the name they came from.
std::string piece_name(const std::string& name, uint32_t index, uint32_t count);

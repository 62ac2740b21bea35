// Every place that raises a ko_error, with the source name and the fixed line value it reports.
// The values are part of what users see in an error report, so they never follow the code's
// own line numbers.
#pragma once

#include <cstdint>

namespace place {

namespace ko_array {
constexpr const char* source = "ko_array";
constexpr uint32_t copy_table = 13;
constexpr uint32_t copy_element = 15;
constexpr uint32_t append_table = 30;
constexpr uint32_t append_element = 35;
constexpr uint32_t resize_table = 52;
constexpr uint32_t resize_element = 58;
constexpr uint32_t assign_table = 85;
constexpr uint32_t assign_element = 87;
constexpr uint32_t value_copy = 104;
constexpr uint32_t value_append = 115;
}  // namespace ko_array

namespace ko_string {
constexpr const char* source = "ko_string";
constexpr uint32_t construct = 19;
constexpr uint32_t copy = 26;
constexpr uint32_t assign = 39;
}  // namespace ko_string

namespace deal {
constexpr const char* source = "deal";
constexpr uint32_t shuffle_buffer = 101;
constexpr uint32_t folder_busy = 60;  // another chain holds the folder's lock
constexpr uint32_t folder_lock_failed = 61;
constexpr uint32_t size_list_open = 189;
constexpr uint32_t size_list_too_large = 190;  // the list does not fit the 32-bit streams
constexpr uint32_t size_list_memory = 192;
constexpr uint32_t size_list_negative = 193;      // a size below zero
constexpr uint32_t size_list_not_decimal = 194;   // a size field that is not decimal digits
constexpr uint32_t size_list_out_of_range = 195;  // a size beyond 63 bits
constexpr uint32_t size_list_no_separator = 196;  // a line of a size field alone
constexpr uint32_t size_list_nul_byte = 197;
constexpr uint32_t group_too_large = 248;
constexpr uint32_t assignment_open = 518;
constexpr uint32_t assignment_write = 519;  // a short write or a failed close of c1.txt
constexpr uint32_t report_open = 533;
constexpr uint32_t report_write = 534;  // a short write or a failed close of c2.txt
}  // namespace deal

namespace dirscan {
constexpr const char* source = "dirscan";
constexpr uint32_t folder_open = 13;
constexpr uint32_t unusable_name = 30;  // a name the chain cannot carry
constexpr uint32_t output_open = 40;
constexpr uint32_t name_write = 42;
constexpr uint32_t line_end_write = 43;
constexpr uint32_t output_close = 44;
constexpr uint32_t folder_busy = 50;  // another chain holds the folder's lock
constexpr uint32_t folder_lock_failed = 51;
}  // namespace dirscan

namespace movegen {
constexpr const char* source = "movegen";
constexpr uint32_t assignment_open = 15;
constexpr uint32_t move_open = 16;
constexpr uint32_t undo_open = 17;
constexpr uint32_t assignment_read = 18;  // a read error while reading c1.txt
constexpr uint32_t unsafe_name = 19;      // a name that would reach outside the folder
constexpr uint32_t move_write = 20;       // a short write or a failed close of b.bat
constexpr uint32_t undo_write = 21;       // a short write or a failed close of b2.bat
// a name that is also the name of one of the disc folders the scripts make
constexpr uint32_t disc_folder_name = 22;
constexpr uint32_t folder_busy = 23;  // another chain holds the folder's lock
constexpr uint32_t folder_lock_failed = 24;
constexpr uint32_t undo_in_use = 25;  // b2.bat would still be needed to undo the last move
}  // namespace movegen

namespace weigher {
constexpr const char* source = "weigher";
constexpr uint32_t file_list_open = 10;
constexpr uint32_t file_list_read = 11;
constexpr uint32_t entry_unreadable = 20;
constexpr uint32_t unusable_name = 21;  // a name the size list cannot carry
constexpr uint32_t cannot_carry = 22;   // the report of entries no disc can take
constexpr uint32_t size_list_open = 30;
constexpr uint32_t size_list_write = 31;
constexpr uint32_t size_list_replace = 32;  // the finished list cannot take the old one's place
constexpr uint32_t folder_busy = 40;        // another chain holds the folder's lock
constexpr uint32_t folder_lock_failed = 41;
}  // namespace weigher

namespace catalog {
constexpr const char* source = "catalog";
constexpr uint32_t assignment_open = 10;  // no c1.txt
constexpr uint32_t file_list_open = 11;   // no filelist.txt
constexpr uint32_t entry_missing = 12;    // an entry of c1.txt is not in its disc folder
constexpr uint32_t folder_unreadable = 13;
constexpr uint32_t file_unreadable = 14;
constexpr uint32_t bad_label = 15;
constexpr uint32_t catalog_exists = 16;  // a set of that label has its catalog here already
constexpr uint32_t write_failed = 17;
constexpr uint32_t folder_busy = 18;  // another chain holds the folder's lock
constexpr uint32_t folder_lock_failed = 19;
constexpr uint32_t catalog_unreadable = 20;  // a catalog given to the finder
constexpr uint32_t catalog_malformed = 21;
constexpr uint32_t no_catalog = 22;
constexpr uint32_t room_exceeds_disc = 23;  // room --capacity: the catalog leaves no room
}  // namespace catalog

namespace cutter {
constexpr const char* source = "cutter";
constexpr uint32_t folder_unreadable = 10;
constexpr uint32_t record_damaged = 11;  // .discdeal/cuts is not one cutter wrote
constexpr uint32_t record_write = 12;
constexpr uint32_t file_unreadable = 13;
constexpr uint32_t piece_write = 14;
constexpr uint32_t piece_differs = 15;  // a piece read back is not what was read from the file
constexpr uint32_t name_taken = 16;     // a piece's name, or the joined file's, is in use
constexpr uint32_t too_many_pieces = 17;
constexpr uint32_t pieces_missing = 18;  // a cut file's pieces are not all back in the folder
constexpr uint32_t joined_differs = 19;  // the joined file's SHA-256 is not the recorded one
constexpr uint32_t remove_failed = 20;
constexpr uint32_t folder_busy = 40;
constexpr uint32_t folder_lock_failed = 41;
}  // namespace cutter

}  // namespace place

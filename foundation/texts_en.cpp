// The English forms of the fixed texts, for consoles whose language is not Japanese. Each says
// what went wrong and what to do next; the conversions (%s, %u) are those of the Japanese form,
// in the same order.
#include <cstring>

#include "texts.h"

namespace texts {

namespace {

// One row ties a fixed text to its English wording. The link is the address of the text's object,
// not its Japanese bytes, so rows stay apart even if two texts read the same, and rewording a
// Japanese form never breaks its row.
struct english_text {
    // The key, which is only compared and never followed here. It has to be the address of the
    // object declared in texts.h. Such an address is a constant, so the table is filled before any
    // constructor of a global object runs, and a look-up made that early already works.
    const fixed_text* text;
    // A string literal, so the pointer that english_form hands out stays good for the whole run
    // and is neither freed nor written to. Where the text is a printf format, it meets the same
    // arguments as the Japanese form: link_to_other_disc takes %s, %s, %u, %u, in that order, and
    // a swapped or changed conversion would make printf read an argument as the wrong type.
    const char* english;
};

// The order of the rows does not matter to a look-up, except that the first of two rows with the
// same key would win. A new fixed text needs a row here; without one the program still builds, and
// an English console gets the Japanese form. The test notices the gap only if the text is also
// listed in texts::all. Neighbouring literals join with nothing between them, so a space at a
// break belongs inside the quotes, as in "name the list " before "with -f.". A line feed ends a
// text only where its Japanese form has one: usage_line_2 carries its own, disc_count_line does
// not.
const english_text english[] = {
    {&no_storage_shuffle,
     "Not enough memory to shuffle the groups. Close other programs and run deal again."},
    {&size_list_open,
     "Cannot open the size list (sizelist.txt). Run dirscan and weigher first, or name the list "
     "with -f."},
    {&size_list_too_large,
     "The size list is too large. Split the folder into smaller folders and run the chain on "
     "each."},
    {&not_enough_memory, "Not enough memory. Close other programs and try again."},
    {&too_large,
     "An entry is larger than a disc. Move it out of the folder, or choose a larger medium with "
     "-s."},
    {&assignment_open,
     "Cannot create c1.txt. Check that the folder can be written, or name another file with "
     "-c1."},
    {&assignment_write,
     "Cannot write c1.txt. Check the free space of the drive and run deal again."},
    {&report_open,
     "Cannot create c2.txt. Check that the folder can be written, or name another file with "
     "-c2."},
    {&report_write, "Cannot write c2.txt. Check the free space of the drive and run deal again."},
    {&report_location, "Error at \"%s\" line %u.\n\n"},
    {&report_other, "Unexpected error (%u). Run the program again; if it recurs, report it."},
    {&report_caption, "Error"},
    {&disc_count_line, "Discs: %u"},
    {&usage_line_2, "Usage: deal [options]\n"},
    {&usage_line_3, "Options: -s  <capacity of the medium in bytes>\n"},
    {&usage_line_4, "         -f  <size list file (sizelist.txt)>\n"},
    {&usage_line_5, "         -c1 <file the assignment is written to (c1.txt)>\n"},
    {&usage_line_6, "         -c2 <file the free space of each disc is written to (c2.txt)>\n"},
    {&usage_line_7, "         -l  <most combinations per disc>\n"},
    {&usage_line_8, "         -e  <free space in bytes to ignore, or auto>\n"},
    {&usage_line_9, "         -t  <seconds of search>\n"},
    {&usage_line_10, "         -tc <further trials>\n"},
    {&usage_line_11, "         -tr <free space in percent that still counts as full>\n"},
    {&usage_medium_line, "         -s  <name of the medium>\n"},
    {&usage_query_line, "         -m  <name of a medium whose sectors and capacity to print>\n"},
    {&usage_media_list, "Names of the media:"},
    {&usage_line_optimize, "         -o  <threads of the optimizing mode (0: every processor)>\n"},
    {&lower_bound_line, "Lower bound of the discs: %u"},
    {&proven_optimal_line, "Proven optimal."},
    {&not_proven_line, "Not proven optimal."},
    {&folder_open, "Cannot open the folder. Check that it exists and can be read."},
    {&unusable_name,
     "The names above cannot be carried by the chain (a line break, a leading space or tab, or "
     "a double quote). Rename them and run the chain again."},
    {&output_open, "Cannot create filelist.txt. Check that the folder can be written."},
    {&output_write, "Cannot write filelist.txt. Check the free space of the drive."},
    {&c1_open, "Cannot open c1.txt. Run dirscan, weigher and deal first (or all.sh)."},
    {&c1_read, "Cannot read c1.txt. Run deal again."},
    {&unsafe_name,
     "c1.txt names an entry outside the folder. Run dirscan, weigher and deal again."},
    {&b_open, "Cannot create b.bat. Check that the folder can be written."},
    {&b2_open, "Cannot create b2.bat. Check that the folder can be written."},
    {&b_write, "Cannot write b.bat. Check the free space of the drive and run movegen again."},
    {&b2_write, "Cannot write b2.bat. Check the free space of the drive and run movegen again."},
    {&disc_folder_name,
     "An entry has the name of a disc folder (a number). If the folder is split already, run "
     "b2.bat first; otherwise rename the entry."},
    {&file_list_open, "Cannot open filelist.txt. Run dirscan first."},
    {&file_list_read, "Cannot read filelist.txt. Run dirscan again."},
    {&entry_unreadable,
     "Cannot find the size of the entry named above. Check that it exists and can be read, then "
     "run dirscan and weigher again."},
    {&size_list_create, "Cannot create sizelist.txt. Check that the folder can be written."},
    {&size_list_write,
     "Cannot write sizelist.txt. Check the free space of the drive and run weigher again."},
    {&dirscan_usage,
     "Usage: dirscan [-x PATTERN]...\n"
     "Lists the names of the entries of the current folder into filelist.txt.\n"
     "-x leaves out the names that match PATTERN; it may be repeated.\n"
     "    * any text, ? any one byte, [abc] one of the characters\n"},
    {&movegen_usage,
     "Usage: movegen\n"
     "Writes the move script b.bat and the undo script b2.bat from c1.txt in the current\n"
     "folder (run dirscan, weigher and deal first).\n"},
    {&link_to_other_disc,
     "warning: the symbolic link %s points to %s, which goes onto another disc (the link onto "
     "disc %u, its target onto disc %u): on its disc the link will point nowhere.\n"},
    {&joliet_name_clash,
     "its first 64 Joliet characters are those of another name of its folder (the UDF bridge "
     "cannot be made): the iso layout can"},
    {&iso_names_exhausted,
     "more than 46656 names of its folder map to one ISO 9660 name (the UDF bridge cannot be "
     "made): the iso layout can"},
    {&link_target_too_long,
     "its link target has 1024 bytes or more (the iso layout cannot be made): the UDF bridge "
     "(--fs udf) can"},
    {&link_part_too_long,
     "its link target has a part longer than 255 bytes (the iso layout cannot be made): the UDF "
     "bridge (--fs udf) can"},
    {&link_target_stalls,
     "its link target has 343 to 1023 bytes (the UDF bridge's builder may never finish): the iso "
     "layout can"},
    {&link_target_nowhere, "its link target suits neither layout: shorten the target"},
    {&joliet_name_cut,
     "warning: the name is longer than Joliet's 103 characters and shows cut on Windows: the UDF "
     "bridge (--fs udf) keeps the whole name"},
    {&folder_busy,
     "Another chain is running in this folder (.discdeal/lock). Wait until it ends, then run "
     "this again."},
    {&folder_lock_failed,
     "Cannot take the folder's lock (.discdeal/lock). Check that the folder can be written."},
    {&size_list_line, "sizelist.txt line %u:"},
    {&size_negative,
     "a size in sizelist.txt is negative. Run weigher again to write a sound list."},
    {&size_not_decimal,
     "a size in sizelist.txt is not a decimal number. Run weigher again to write a sound list."},
    {&size_out_of_range,
     "a size in sizelist.txt is out of range. Run weigher again to write a sound list."},
    {&size_no_separator,
     "a line of sizelist.txt has no separator between size and name. Run weigher again to "
     "write a sound list."},
    {&size_nul_byte, "sizelist.txt holds a NUL byte. Run weigher again to write a sound list."},
    {&b2_in_use,
     "The disc folders of the last move are still here, so b2.bat is not replaced. Run b2.bat "
     "first (runbat b2.bat)."},
    {&folder_too_large,
     "a folder larger than a disc (%lld > %lld bytes): run the chain with --split to split it "
     "at its entries"},
    {&file_too_large,
     "a file larger than a disc (%lld > %lld bytes): run the chain with --cut to cut it into "
     "pieces, choose a larger medium with -s, or move the file out of the folder"},
    {&unscriptable_name,
     "a name the move scripts cannot carry (a double quote, a backslash, a line break, a "
     "leading space or \":\" below a folder): rename it"},
    {&unreadable_entry, "cannot be examined: make it readable, or move it out of the folder"},
    {&cannot_carry,
     "Some entries cannot go onto a disc (named above, each with what to do). Nothing was "
     "written; mend them and run the chain again."},
};

}  // namespace

// Takes the text by reference because its address is what gets looked up: a fixed_text passed by
// value, or a copy made by the caller, would have another address and find nothing. for_console
// calls this only once English is the chosen language.
const char* english_form(const fixed_text& t) {
    // The loop takes its bounds from the array's own size, so an added row is searched with no
    // count to keep in step. A text in the last row costs a pass over the whole table, which is
    // short enough to need no index.
    for (const english_text& e : english) {
        // Compares addresses, not contents. For texts::c1_open the scan stops at the row holding
        // &c1_open, while a copy with the same sjis and utf8 pointers matches no row.
        if (e.text == &t)
            return e.english;
    }
    // Having no row is an ordinary answer, not an error: for_console then goes on to t.utf8 or
    // t.sjis, as utf8_console says. A caller that uses the result directly has to test it for null
    // before printing it or building a std::string from it.
    return nullptr;
}

}  // namespace texts

// The programs' own fixed texts, each in the two forms it can take: the Shift-JIS bytes that
// files, message boxes and Shift-JIS consoles get, and the same characters in UTF-8 for a
// console whose locale is UTF-8. Their English forms are a table of their own (texts_en.cpp),
// shown instead where the console speaks English. File names never pass through here.
#pragma once

#include <cstddef>

#include "console_language.h"

namespace texts {

struct fixed_text {
    const char* sjis;
    const char* utf8;
};

extern const fixed_text no_storage_shuffle;
extern const fixed_text size_list_open;
extern const fixed_text size_list_too_large;
extern const fixed_text not_enough_memory;
extern const fixed_text too_large;
extern const fixed_text assignment_open;
extern const fixed_text assignment_write;
extern const fixed_text report_open;
extern const fixed_text report_write;
extern const fixed_text report_location;
extern const fixed_text report_other;
extern const fixed_text report_caption;
extern const fixed_text disc_count_line;
extern const fixed_text usage_line_2;
extern const fixed_text usage_line_3;
extern const fixed_text usage_line_4;
extern const fixed_text usage_line_5;
extern const fixed_text usage_line_6;
extern const fixed_text usage_line_7;
extern const fixed_text usage_line_8;
extern const fixed_text usage_line_9;
extern const fixed_text usage_line_10;
extern const fixed_text usage_line_11;
extern const fixed_text usage_medium_line;  // -s with a medium's name
extern const fixed_text usage_query_line;   // -m
extern const fixed_text usage_media_list;   // before the names of the media
extern const fixed_text usage_line_optimize;
extern const fixed_text lower_bound_line;
extern const fixed_text proven_optimal_line;
extern const fixed_text not_proven_line;
extern const fixed_text folder_open;
extern const fixed_text unusable_name;
extern const fixed_text output_open;
extern const fixed_text output_write;
extern const fixed_text c1_open;
extern const fixed_text c1_read;
extern const fixed_text unsafe_name;
extern const fixed_text b_open;
extern const fixed_text b2_open;
extern const fixed_text b_write;
extern const fixed_text b2_write;
extern const fixed_text disc_folder_name;
extern const fixed_text file_list_open;
extern const fixed_text file_list_read;
extern const fixed_text entry_unreadable;
extern const fixed_text size_list_create;
extern const fixed_text size_list_write;
extern const fixed_text joliet_name_clash;
extern const fixed_text iso_names_exhausted;
extern const fixed_text link_target_too_long;
extern const fixed_text link_part_too_long;
extern const fixed_text link_target_stalls;
extern const fixed_text link_target_nowhere;
extern const fixed_text joliet_name_cut;
extern const fixed_text dirscan_usage;
extern const fixed_text movegen_usage;
extern const fixed_text link_to_other_disc;  // movegen: link name, target, their discs
extern const fixed_text folder_busy;
extern const fixed_text folder_lock_failed;
extern const fixed_text size_list_line;
extern const fixed_text size_negative;
extern const fixed_text size_not_decimal;
extern const fixed_text size_out_of_range;
extern const fixed_text size_no_separator;
extern const fixed_text size_nul_byte;
extern const fixed_text b2_in_use;
// The report of entries the chain cannot carry; the first two take the size and the capacity.
extern const fixed_text folder_too_large;
extern const fixed_text file_too_large;
extern const fixed_text unscriptable_name;
extern const fixed_text unreadable_entry;
extern const fixed_text cannot_carry;

// Every text above, for look-ups and for the test that checks the Shift-JIS bytes.
extern const fixed_text* const all[];
extern const size_t all_count;

// The English form of a fixed text (ASCII, the same conversions as its Japanese form); null
// for a text that has none.
const char* english_form(const fixed_text& t);

// The form of a fixed text to show on a console: English where the console speaks English (see
// console_language.h), else UTF-8 when `utf8_console`, else Shift-JIS.
inline const char* for_console(const fixed_text& t, bool utf8_console) {
    if (chosen_language() == language::english) {
        if (const char* english = english_form(t))
            return english;
    }
    return utf8_console ? t.utf8 : t.sjis;
}

// The console form of a Shift-JIS text that is one of the fixed texts (found by its bytes);
// any other text comes back unchanged.
const char* console_form_of(const char* sjis, bool utf8_console);

}  // namespace texts

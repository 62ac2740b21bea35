/*
 * Holds the programs' fixed messages and usage texts twice over, as Shift JIS bytes and as UTF-8,
 * and finds the form a console needs. console_form_of takes the Shift JIS bytes of a message,
 * looks them up in the table all and hands the entry found to for_console. A text can therefore be
 * found only while it has a row in that table. Both forms of a text must say the same, with the
 * same format specifiers in the same order.
 */
#include "texts.h"

#include <cstring>

namespace texts {

// The "[" after \x81 is the second byte of a two-byte Shift JIS character, not stray punctuation,
// so it must stay with the escape before it.
const fixed_text no_storage_shuffle = {
    "\x83\x81\x83\x82\x83\x8a\x81[\x82\xaa\x8a\x84\x82\xe8\x93\x96\x82\xc4\x82\xe7\x82\xea\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "メモリーが割り当てられなかった"};

const fixed_text size_list_open = {
    "sizelist\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "sizelistを開けなかった"};

const fixed_text size_list_too_large = {
    "sizelist\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xe9",
    "sizelistが大きすぎる"};

// Also about memory, but worded differently from no_storage_shuffle, so each has its own bytes and
// its own row.
const fixed_text not_enough_memory = {
    "\x83\x81\x83\x82\x83\x8a\x81[\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2",
    "メモリーが足りない"};

// Names no file, unlike size_list_too_large.
const fixed_text too_large = {
    "\x91\xe5\x82\xab\x82\xb7\x82\xac",
    "大きすぎ"};

// c1_open also reports that c1 does not open, but in other words; the bytes differ, so a lookup
// never takes one for the other.
const fixed_text assignment_open = {
    "c1\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "c1を開けなかった"};

const fixed_text assignment_write = {
    "c1\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "c1に書き込めなかった"};

const fixed_text report_open = {
    "c2\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "c2を開けなかった"};

const fixed_text report_write = {
    "c2\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "c2に書き込めなかった"};

const fixed_text report_location = {
    "\"%s\"\x82\xcc%u\x8ds\x96\xda\x82\xc5\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\n\n",
    "\"%s\"の%u行目でエラーが発生\n\n"};

// The number is the only detail shown, so the argument for %u must be unsigned.
const fixed_text report_other = {
    "\x82\xbb\x82\xcc\x91\xbc\x82\xcc\x83G\x83\x89\x81[(%u)",
    "その他のエラー(%u)"};

const fixed_text report_caption = {
    "\x83G\x83\x89\x81[",
    "エラー"};

// The literal is broken after \x83 because a hex escape takes in every hex digit that follows:
// \x83f unbroken would be one escape, too large for a char. A digit or a letter from A to F in
// either case needs such a break after an escape; G or "[" does not.
const fixed_text disc_count_line = {
    "\x83""f\x83""B\x83X\x83N\x96\x87\x90\x94:%u\x96\x87",
    "ディスク枚数:%u枚"};

const fixed_text usage_line_2 = {
    "\x8eg\x82\xa2\x95\xfb: deal [\x83I\x83v\x83V\x83\x87\x83\x93]\n",
    "使い方: deal [オプション]\n"};

// The heading before -s is five double-width characters, a colon and a space, 12 columns together,
// which is why the option lines that follow start with 12 spaces.
const fixed_text usage_line_3 = {
    "\x83I\x83v\x83V\x83\x87\x83\x93: -s  <\x83\x81\x83""f\x83""B\x83""A\x82\xcc\x97""e\x97\xca>\n",
    "オプション: -s  <メディアの容量>\n"};

const fixed_text usage_line_4 = {
    "            -f  <\x91\xe5\x82\xab\x82\xb3\x82\xcc\x83\x8a\x83X\x83g\x82\xcc\x83t\x83@\x83""C\x83\x8b\x96\xbc>\n",
    "            -f  <大きさのリストのファイル名>\n"};

const fixed_text usage_line_5 = {
    "            -c1 <\x95\xaa\x82\xaf\x95\xfb\x82\xf0\x8fo\x97\xcd\x82\xb7\x82\xe9\x83t\x83@\x83""C\x83\x8b\x82\xcc\x96\xbc\x91O>\n",
    "            -c1 <分け方を出力するファイルの名前>\n"};

const fixed_text usage_line_6 = {
    "            -c2 <\x8e""c\x82\xe8\x97""e\x97\xca\x82\xf0\x8fo\x97\xcd\x82\xb7\x82\xe9\x83t\x83@\x83""C\x83\x8b\x82\xcc\x96\xbc\x91O>\n",
    "            -c2 <残り容量を出力するファイルの名前>\n"};

const fixed_text usage_line_7 = {
    "            -l  <\x91g\x82\xdd\x8d\x87\x82\xed\x82\xb9\x82\xcc\x8f\xe3\x8c\xc0>\n",
    "            -l  <組み合わせの上限>\n"};

const fixed_text usage_line_8 = {
    "            -e  <\x96\xb3\x8e\x8b\x97""e\x97\xca>\n",
    "            -e  <無視容量>\n"};

const fixed_text usage_line_9 = {
    "            -t  <\x8cv\x8eZ\x8e\x9e\x8a\xd4>\n",
    "            -t  <計算時間>\n"};

// Counts trials, where -t in the line before is a computing time.
const fixed_text usage_line_10 = {
    "            -tc <\x8e\x8e\x8ds\x89\xf1\x90\x94>\n",
    "            -tc <試行回数>\n"};

// This is the free space allowed on a disc, not the ignored amount of -e; the text gives no unit
// for either.
const fixed_text usage_line_11 = {
    "            -tr <\x8b\x96\x97""e\x8b\xf3\x82\xab\x97""e\x97\xca>\n",
    "            -tr <許容空き容量>\n"};

// Describes -s by a medium's name, where usage_line_3 describes it by a capacity. It lacks the
// heading, so it carries the 12 spaces itself.
const fixed_text usage_medium_line = {
    "            -s  <\x83\x81\x83""f\x83""B\x83""A\x82\xcc\x96\xbc\x91O>\n",
    "            -s  <メディアの名前>\n"};

const fixed_text usage_query_line = {
    "            -m  <\x83Z\x83N\x83^\x81[\x90\x94\x82\xc6\x97""e\x97\xca\x82\xf0\x8fo\x97\xcd\x82\xb7\x82\xe9\x83\x81\x83""f\x83""B\x83""A\x82\xcc\x96\xbc\x91O>\n",
    "            -m  <セクター数と容量を出力するメディアの名前>\n"};

// Stops at the colon without a line end, so names can follow on the same line.
const fixed_text usage_media_list = {
    "\x83\x81\x83""f\x83""B\x83""A\x82\xcc\x96\xbc\x91O:",
    "メディアの名前:"};

const fixed_text usage_line_optimize = {
    "            -o  <\x8d\xc5\x93K\x89\xbb\x82\xcc\x83X\x83\x8c\x83""b\x83h\x90\x94>\n",
    "            -o  <最適化のスレッド数>\n"};

// A bound, not a result: no packing can use fewer discs than this, so a packing with the same
// count is optimal.
const fixed_text lower_bound_line = {
    "\x83""f\x83""B\x83X\x83N\x96\x87\x90\x94\x82\xcc\x89\xba\x8c\xc0:%u\x96\x87",
    "ディスク枚数の下限:%u枚"};

// Claims a proof, so it holds only when fewer discs are known to be impossible.
const fixed_text proven_optimal_line = {
    "\x8d\xc5\x93K\x82\xc5\x82\xa0\x82\xe9\x82\xb1\x82\xc6\x82\xf0\x8f\xd8\x96\xbe\x82\xb5\x82\xbd",
    "最適であることを証明した"};

// Says only that no proof was found; the packing may still be optimal.
const fixed_text not_proven_line = {
    "\x8d\xc5\x93K\x82\xc5\x82\xa0\x82\xe9\x82\xa9\x82\xcd\x8f\xd8\x96\xbe\x82\xc5\x82\xab\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "最適であるかは証明できなかった"};

const fixed_text folder_open = {
    "\x83""f\x83""B\x83\x8c\x83N\x83g\x83\x8a\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "ディレクトリを開けない"};

// Has no %s, so it cannot say which name is unusable.
const fixed_text unusable_name = {
    "\x8eg\x82\xa6\x82\xc8\x82\xa2\x96\xbc\x91O\x82\xaa\x82\xa0\x82\xe9",
    "使えない名前がある"};

const fixed_text output_open = {
    "\x8fo\x97\xcd\x83t\x83@\x83""C\x83\x8b\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "出力ファイルを開けない"};

const fixed_text output_write = {
    "\x8fo\x97\xcd\x83t\x83@\x83""C\x83\x8b\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa2",
    "出力ファイルに書き込めない"};

const fixed_text c1_open = {
    "c1\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "c1を開けない"};

const fixed_text c1_read = {
    "c1\x82\xf0\x93\xc7\x82\xdf\x82\xc8\x82\xa2",
    "c1を読めない"};

// Narrower than unusable_name: here the name points outside the folder.
const fixed_text unsafe_name = {
    "\x83t\x83H\x83\x8b\x83_\x82\xcc\x8aO\x82\xf0\x8ew\x82\xb7\x96\xbc\x91O\x82\xaa\x82\xa0\x82\xe9",
    "フォルダの外を指す名前がある"};

// The messages for b and b2 share their wording, so the leading name alone tells their rows apart.
const fixed_text b_open = {
    "b\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "bを開けない"};

const fixed_text b2_open = {
    "b2\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "b2を開けない"};

const fixed_text b_write = {
    "b\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa2",
    "bに書き込めない"};

const fixed_text b2_write = {
    "b2\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa2",
    "b2に書き込めない"};

// Every byte is written as an escape, letters included, so the literal can be broken between any
// two bytes.
const fixed_text disc_folder_name = {
    "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xc6\x93\xaf\x82\xb6"
    "\x96\xbc\x91\x4f\x82\xaa\x82\xa0\x82\xe9",
    "ディスクのフォルダと同じ名前がある"};

const fixed_text file_list_open = {
    "filelist\x82\xf0\x8aJ\x82\xaf\x82\xc8\x82\xa2",
    "filelistを開けない"};

const fixed_text file_list_read = {
    "filelist\x82\xf0\x93\xc7\x82\xdf\x82\xc8\x82\xa2",
    "filelistを読めない"};

const fixed_text entry_unreadable = {
    "\x91\xe5\x82\xab\x82\xb3\x82\xf0\x92\xb2\x82\xd7\x82\xe7\x82\xea\x82\xc8\x82\xa2",
    "大きさを調べられない"};

const fixed_text size_list_create = {
    "sizelist\x82\xf0\x8d\xec\x82\xea\x82\xc8\x82\xa2",
    "sizelistを作れない"};

const fixed_text size_list_write = {
    "sizelist\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa2",
    "sizelistに書き込めない"};

// Several of the breaks keep a letter or digit out of the escape before it, as in the 1 after
// \xcc. The text explains the pattern signs of name_pattern.h, so a change to the matching rules
// has to be made in both forms here.
const fixed_text dirscan_usage = {
    "\x8eg\x82\xa2\x95\xfb: dirscan [-x <\x83p\x83^\x81[\x83\x93>]...\n\x8d\xa1\x82\xcc"
    "\x83t\x83H\x83\x8b\x83_\x82\xcc\x8d\x80\x96\xda\x82\xcc\x96\xbc\x91O\x82\xf0"
    "f"
    "ilelist.txt\x82\xc9\x8f\x91\x82\xab\x8fo\x82\xb7\x81"
    "B\n-x: \x83p\x83^\x81[\x83\x93"
    "\x82\xc9\x8d\x87\x82\xa4\x96\xbc\x91O\x82\xf0\x8f\x9c\x82\xad\x81"
    "B\x8cJ\x82\xe8"
    "\x95\xd4\x82\xb9\x82\xe9\x81"
    "B\n    *\x82\xcd\x94"
    "C\x88\xd3\x82\xcc\x95\xb6\x8e\x9a"
    "\x97\xf1\x81"
    "A?\x82\xcd\x94"
    "C\x88\xd3\x82\xcc"
    "1\x83o\x83"
    "C\x83g\x81"
    "A[abc"
    "]\x82\xcd\x82\xbb\x82\xcc\x82\xa4\x82\xbf\x82\xcc"
    "1\x95\xb6\x8e\x9a\n",
    "使い方: dirscan [-x <パターン>]...\n"
    "今のフォルダの項目の名前をfilelist.txtに書き出す。\n"
    "-x: パターンに合う名前を除く。繰り返せる。\n"
    "    *は任意の文字列、?は任意の1バイト、[abc]はそのうちの1文字\n"};

// Names c1.txt as the input and b.bat and b2.bat as the scripts made from it; the second undoes
// the first. These names stand inside both forms and must be changed in both.
const fixed_text movegen_usage = {
    "\x8eg\x82\xa2\x95\xfb: movegen\n\x8d\xa1\x82\xcc\x83t\x83H\x83\x8b\x83_\x82\xcc"
    "c1.txt\x82\xa9\x82\xe7\x81"
    "A\x88\xda\x93\xae\x82\xcc\x83X\x83N\x83\x8a\x83v\x83g"
    "b.bat\x82\xc6\x8c\xb3\x82\xc9\x96\xdf\x82\xb7\x83X\x83N\x83\x8a\x83v\x83gb2.ba"
    "t\x82\xf0\x8d\xec\x82\xe9\x81"
    "B\n",
    "使い方: movegen\n"
    "今のフォルダのc1.txtから、移動のスクリプトb.batと元に戻すスクリプトb2.batを作る。\n"};

// Takes the link, its target, the link's disc and the target's disc, in that order. The two
// strings and the two numbers have like types, so swapped arguments would go unnoticed by the
// compiler and give a wrong warning.
const fixed_text link_to_other_disc = {
    "\x8cx\x8d\x90: \x83V\x83\x93\x83{\x83\x8a\x83"
    "b\x83N\x83\x8a\x83\x93\x83N%s\x82\xcc"
    "\x90\xe6%s\x82\xcd\x95\xca\x82\xcc\x83"
    "f\x83"
    "B\x83X\x83N\x82\xc9\x93\xfc\x82\xe9"
    "(\x83\x8a\x83\x93\x83N\x82\xcd\x83"
    "f\x83"
    "B\x83X\x83N%u\x81"
    "A\x90\xe6\x82\xcd"
    "\x83"
    "f\x83"
    "B\x83X\x83N%u)\n",
    "警告: シンボリックリンク%sの先%sは別のディスクに入る(リンクはディスク%u、先はディスク%u)\n"};
// The folder lock, damaged size lists and the undo script of a move still in place.
const fixed_text folder_busy = {
    "\x95\xca\x82\xcc\x83`\x83""F\x81[\x83\x93\x82\xaa\x82\xb1\x82\xcc\x83t\x83H\x83\x8b\x83_\x81[\x82\xc5\x8e\xc0\x8ds\x92\x86(.discdeal/lock)\x81""B\x8fI\x82\xed\x82\xc1\x82\xc4\x82\xa9\x82\xe7\x8e\xc0\x8ds\x82\xb7\x82\xe9\x82\xb1\x82\xc6",
    "別のチェーンがこのフォルダーで実行中(.discdeal/lock)。終わってから実行すること"};

// For a lock that could not be taken, without saying that another chain holds it; folder_busy says
// that and asks the user to run again afterwards.
const fixed_text folder_lock_failed = {
    "\x83t\x83H\x83\x8b\x83_\x81[\x82\xcc\x83\x8d\x83""b\x83N(.discdeal/lock)\x82\xf0\x8e\xe6\x82\xea\x82\xc8\x82\xa9\x82\xc1\x82\xbd",
    "フォルダーのロック(.discdeal/lock)を取れなかった"};

// Ends in a colon with no line end, so that one of the size list errors below can follow the line
// number.
const fixed_text size_list_line = {
    "sizelist\x82\xcc%u\x8ds\x96\xda:",
    "sizelistの%u行目:"};

const fixed_text size_negative = {
    "sizelist\x82\xc9\x95\x89\x82\xcc\x83T\x83""C\x83Y\x82\xaa\x82\xa0\x82\xe9",
    "sizelistに負のサイズがある"};

// The break before 10 is needed, since both digits would otherwise be read as part of the escape
// \xaa.
const fixed_text size_not_decimal = {
    "sizelist\x82\xcc\x83T\x83""C\x83Y\x82\xaa""10\x90i\x90\x94\x82\xc5\x82\xc8\x82\xa2",
    "sizelistのサイズが10進数でない"};

// About a size outside the accepted range; size_negative is the wording for one below zero.
const fixed_text size_out_of_range = {
    "sizelist\x82\xcc\x83T\x83""C\x83Y\x82\xaa\x94\xcd\x88\xcd\x8aO",
    "sizelistのサイズが範囲外"};

const fixed_text size_no_separator = {
    "sizelist\x82\xcc\x8ds\x82\xc9\x83T\x83""C\x83Y\x82\xc6\x96\xbc\x91O\x82\xcc\x8b\xe6\x90\xd8\x82\xe8\x82\xaa\x82\xc8\x82\xa2",
    "sizelistの行にサイズと名前の区切りがない"};

const fixed_text size_nul_byte = {
    "sizelist\x82\xc9NUL\x83o\x83""C\x83g\x82\xaa\x82\xa0\x82\xe9",
    "sizelistにNULバイトがある"};

// Refuses to replace b2.bat while disc folders of an earlier move exist, and tells the user to run
// b2.bat first, since that script puts the moved entries back.
const fixed_text b2_in_use = {
    "\x91O\x82\xcc\x88\xda\x93\xae\x82\xcc\x83""f\x83""B\x83X\x83N\x82\xcc\x83t\x83H\x83\x8b\x83_\x81[\x82\xaa\x82\xa0\x82\xe9\x82\xcc\x82\xc5""b2.bat\x82\xf0\x92u\x82\xab\x8a\xb7\x82\xa6\x82\xc8\x82\xa2\x81""B\x90\xe6\x82\xc9""b2.bat\x82\xf0\x8e\xc0\x8ds\x82\xb7\x82\xe9\x82\xb1\x82\xc6",
    "前の移動のディスクのフォルダーがあるのでb2.batを置き換えない。先にb2.batを実行すること"};

// The rows console_form_of searches. A text defined above but left out here would still compile,
// yet its Shift JIS bytes would come back unconverted.
const fixed_text* const all[] = {
    &no_storage_shuffle,
    &size_list_open,
    &size_list_too_large,
    &not_enough_memory,
    &too_large,
    &assignment_open,
    &assignment_write,
    &report_open,
    &report_write,
    &report_location,
    &report_other,
    &report_caption,
    &disc_count_line,
    &usage_line_2,
    &usage_line_3,
    &usage_line_4,
    &usage_line_5,
    &usage_line_6,
    &usage_line_7,
    &usage_line_8,
    &usage_line_9,
    &usage_line_10,
    &usage_line_11,
    &usage_medium_line,
    &usage_query_line,
    &usage_media_list,
    &usage_line_optimize,
    &lower_bound_line,
    &proven_optimal_line,
    &not_proven_line,
    &folder_open,
    &unusable_name,
    &output_open,
    &output_write,
    &c1_open,
    &c1_read,
    &unsafe_name,
    &b_open,
    &b2_open,
    &b_write,
    &b2_write,
    &disc_folder_name,
    &file_list_open,
    &file_list_read,
    &entry_unreadable,
    &size_list_create,
    &size_list_write,
    &dirscan_usage,
    &movegen_usage,
    &link_to_other_disc,
    &folder_busy,
    &folder_lock_failed,
    &size_list_line,
    &size_negative,
    &size_not_decimal,
    &size_out_of_range,
    &size_no_separator,
    &size_nul_byte,
    &b2_in_use,
};
// Taken from the array itself, so a new row needs no count to be changed.
const size_t all_count = sizeof(all) / sizeof(all[0]);

// Compares contents, not addresses, so a copy of a message is found too. The match must be whole:
// a message whose %u is already filled in has other bytes and is not found.
const char* console_form_of(const char* sjis, bool utf8_console) {
    for (size_t i = 0; i < all_count; ++i) {
        if (std::strcmp(all[i]->sjis, sjis) == 0)
            return for_console(*all[i], utf8_console);
    }
    // An unknown text goes back as the same pointer, in its original bytes, even when utf8_console
    // is true.
    return sjis;
}

}  // namespace texts

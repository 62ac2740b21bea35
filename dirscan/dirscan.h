// dirscan: lists the entries of a folder, less the system's own files, into the file list
// "filelist.txt": each name as the directory reader gave it, followed by an empty line.
// The whole folder is read before the list is opened, so a failure while listing leaves an
// earlier file list as it was. Every failure raises a ko_error with the source "dirscan".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ko_array.h"
#include "ko_string.h"

// True for ".", ".." and the twelve files of the system itself (byte for byte, case counts).
bool is_excluded_name(const char* name);

// False for a name the chain cannot carry: a line feed or carriage return would split it in
// the size list, a leading space or tab would be dropped there (and the wrong file moved), and a
// double quote would break the quoting of the move scripts.
bool is_usable_name(const char* name);

// Appends the names of `folder`'s entries that are not excluded, in the reader's order.
// Raises dirscan 13 when the folder cannot be opened, or an allocation error of the list.
void read_folder_names(const char* folder, ko_array<ko_string>& names);

// Prints every unusable name of `names` on `out`, one a line, and then raises dirscan 30;
// returns normally when all names are usable.
void check_names(ko_array<ko_string>& names, std::FILE* out);

// Creates (or empties) `path` and writes each name followed by CR LF CR LF. Raises dirscan 40
// when it cannot be created, 42 / 43 on a short write, 44 when the close shows a lost write.
void write_file_list(const char* path, ko_array<ko_string>& names);

// The whole run: lists "." into "filelist.txt", less the names that one of `excluded` matches
// (see name_pattern.h), unusable names reported on standard error.
void run_dirscan(const std::vector<std::string>& excluded = {});

// dirscan: lists the entries of a folder, less the system's own files, into the file list
// "filelist.txt": each name as the directory reader gave it, followed by an empty line.
// The list is replaced whole, so a failure or a kill leaves an earlier file list as it was. Every
// failure raises a ko_error with the source "dirscan".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ko_array.h"
#include "ko_string.h"

// True for ".", ".." and the twelve files of the system itself (byte for byte, case counts), the
// chain's state folder ".discdeal" and every name ending in ".discdeal-tmp" (a file being
// replaced whole).
bool is_excluded_name(const char* name);

// Removes what a killed program of the chain left of the files it replaces whole.
void remove_stale_temporaries();

// False for a name the chain cannot carry: a line feed or carriage return would split it in
// the size list, a leading space or tab would be dropped there (and the wrong file moved), and a
// double quote would break the quoting of the move scripts.
bool is_usable_name(const char* name);

// Appends the names of `folder`'s entries that are not excluded, in the reader's order. A set's
// catalog or page that "catalog make" wrote (set_records.h) is the chain's own and is left out
// as well; a file of the user's that is merely named like one is listed.
// Raises dirscan 13 when the folder cannot be opened, or an allocation error of the list.
void read_folder_names(const char* folder, ko_array<ko_string>& names);

// Prints every unusable name of `names` on `out`, one a line, and then raises dirscan 30;
// returns normally when all names are usable.
void check_names(ko_array<ko_string>& names, std::FILE* out);

// Replaces `path` whole with each name followed by CR LF CR LF: written beside it under a
// temporary name and renamed over it when complete, so a failure leaves the old list. Raises
// dirscan 40 when the temporary cannot be created, 42 / 43 on a short write, 44 when the close
// or the rename shows a lost write.
void write_file_list(const char* path, ko_array<ko_string>& names);

// The whole run: lists "." into "filelist.txt", less the names that one of `excluded` matches
// (see name_pattern.h), unusable names reported on standard error.
void run_dirscan(const std::vector<std::string>& excluded = {});

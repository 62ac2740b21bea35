// catalog find: the disc and path of every file whose path on its disc matches one of the
// patterns, from one or more catalogs. A pattern that holds "*", "?" or "[" is a shell-style
// glob over the whole path ("*" and "?" also match "/"; "[abc]", "[a-z]" and "[!abc]" one
// byte of a set; "\" makes the next character plain); any other pattern matches where it is
// part of the path. Letters A-Z match either case.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// True when `pattern` holds a glob's special character.
bool is_glob(const std::string& pattern);

// The glob's match over the whole of `text`.
bool glob_matches(const std::string& pattern, const std::string& text);

// A pattern's match over a path, glob or plain as above.
bool pattern_matches(const std::string& pattern, const std::string& path);

struct find_options {
    std::vector<std::string> catalogs;  // empty: every *.catalog.txt in the current folder
    std::vector<std::string> patterns;
};

// Writes "LABEL<TAB>DISC<TAB>PATH" (the path escaped as in the catalog) for each match, in the
// order of the catalogs and their lines; true when something matched. Raises catalog 20 to 22
// for a catalog that cannot be read or is no catalog, or when there is none to read.
bool run_find(const find_options& options, std::FILE* out);

// The catalogs in the current folder, in byte order of their names.
std::vector<std::string> catalogs_here();

// The chain's own files as the catalog reads them: the assignment file c1.txt (one block of
// names per disc, each block ended by an empty line) and the file list filelist.txt (each
// entry's name followed by an empty line). Lines end in CR LF; the bytes of a name are kept.
#pragma once

#include <string>
#include <vector>

// The names of each disc, disc 0 first. Raises catalog 10 when the file cannot be read.
std::vector<std::vector<std::string>> read_assignment(const std::string& path);

// The entries' names, empty lines left out. Raises catalog 11 when the file cannot be read.
std::vector<std::string> read_entry_names(const std::string& path);

// The lines of `bytes`, split at line feeds, a carriage return before each dropped; a last line
// without its line end counts.
std::vector<std::string> text_lines_of(const std::string& bytes);

// The whole file at `path`; false when it cannot be read.
bool read_whole(const std::string& path, std::string& bytes);

// Takes the current folder's lock (or runs under the one a chain script passes on) for the rest
// of the process, as every program of the chain does before it reads the chain's files. Raises
// catalog 18 while another chain holds it and 19 when it cannot be taken.
void lock_chain_folder();

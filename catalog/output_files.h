// Writing the catalog's outputs whole: each file is written as NAME.discdeal-tmp beside its
// place and renamed over it only once complete, so no reader ever sees half a file.
#pragma once

#include <string>

// Puts `bytes` at `path`, replacing what is there. Raises catalog 17 on failure.
void write_replacing(const std::string& path, const std::string& bytes);

// Puts `bytes` at `path` only where nothing is there yet. False (and nothing left behind) when
// `path` exists; raises catalog 17 on any other failure.
bool write_new(const std::string& path, const std::string& bytes);

// Makes the folder unless it is there. Raises catalog 17 on failure.
void ensure_folder(const std::string& path);

// Removes the folder `path` with the files directly in it (the chain's own per-disc folders
// hold no folders). Raises catalog 17 on failure.
void remove_flat_folder(const std::string& path);

// One line of a checksum list in sha256sum's format: the digest, two spaces (text mode) and the
// path. A path holding a backslash, a line feed or a carriage return is written escaped (\\, \n,
// \r) and its line starts with a backslash, as sha256sum writes it, so "sha256sum -c" reads
// every path back. Shared by the catalog, which writes the lists, and weigher, which sizes them.
#pragma once

#include <cstddef>
#include <string>

// The line for `path` with the digest `hex`, ending in a line feed.
std::string sum_list_line(const std::string& hex, const std::string& path);

// The length in bytes of that line for a SHA-256 digest (64 digits), without making it.
size_t sha256_line_length(const std::string& path);

// Patterns that leave entries out of the file list (dirscan -x): "*" stands for any run of
// bytes, "?" for any one byte, "[abc]" for one of the bytes listed ("[a-z]" a range, "[!abc]"
// or "[^abc]" any other byte). Every other byte, "." included, stands for itself, and case
// counts. A "[" without its "]" stands for itself.
#pragma once

// True when the whole of `name` matches `pattern`.
bool name_matches(const char* pattern, const char* name);

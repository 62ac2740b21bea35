// The charset a disc's names are written in, as the image script's --charset tells the builders
// (their -input-charset). It decides how many characters a name has, and so how wide its UDF
// name is: 8 bits a character when every character is at most U+00FF, else 16. Without one,
// weigher takes each name in its widest form under any charset: a byte above 0x7F may be a
// character above U+00FF on its own (cp932's half-width katakana, cp1252's quotes and dashes).
#pragma once

#include <cstdint>
#include <string>

enum class name_charset {
    widest,   // none given: the most any charset could give
    utf8,     // utf-8
    cp932,    // Shift-JIS: a byte of 0x81-0x9F or 0xE0-0xFC leads a two-byte character
    latin1,   // iso8859-1: every byte one character of at most U+00FF
    one_byte  // any other charset: a byte one character, any byte above 0x7F perhaps wide
};

// The charset a builder's charset name stands for (case ignored); any name is accepted.
name_charset charset_named(const std::string& name);

// How a name is written as a UDF d-string and as a Joliet name.
struct name_form {
    int64_t characters = 0;  // Joliet's UCS-2 units, as the builder will likely count them
    int64_t udf_bytes = 0;   // bytes of its UDF name after the compression byte
};

name_form form_of(const std::string& name, name_charset charset);

// The set's label. Each disc's volume label is LABEL_N (N the disc's number from 0), which must
// hold in ISO 9660's volume identifier (d-characters: A-Z, 0-9 and "_", up to 32) and in
// Joliet's (16 characters): so a label is 1 to 14 of those characters, and with the set's last
// disc number after "_" at most 16. The default comes from the folder's name and the date.
#pragma once

#include <cstdint>
#include <string>

// The longest label; no set's label is longer whatever its number of discs.
constexpr size_t longest_label = 14;

// Empty when `label` can name a set of `discs` discs, else what is wrong with it.
std::string label_problem(const std::string& label, uint32_t discs);

// The default for a folder named `folder` (its own name, raw bytes) on the given date, for a
// set of `discs` discs: the name's letters upper-cased, its digits, every other run of bytes one
// "_", cut so that "_YYMMDD" and "_N" still fit ("SET" when nothing is left), then "_YYMMDD".
// "My Photos" on 2026-12-21 with 3 discs gives "MY_PHOTO_261221".
std::string default_label(const std::string& folder, int year, int month, int day, uint32_t discs);

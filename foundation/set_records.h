// The files a set's catalog leaves in the folder where the chain ran: the catalog
// LABEL.catalog.txt and its page LABEL.catalog.html. Each opens with a first line of its own, so
// the chain tells them from a user's file that merely ends the same way: the chain never packs
// its own records as entries, and packs the user's as any other file.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* catalog_first_line = "discdeal-catalog\t1\n";
constexpr const char* page_first_lines = "<!DOCTYPE html>\n<!-- discdeal-catalog page 1 -->\n";

// True when `name` ends as a set's catalog or page is named, whatever the file holds.
bool named_as_set_record(const std::string& name);

// True when `name` ends as a set's catalog or page is named and `opening`, the first bytes of
// the file (at least as many as the record's first line), begins as such a record does.
bool is_set_record(const std::string& name, const std::string& opening);

// The bytes of a file's opening that is_set_record needs.
constexpr size_t set_record_opening = 64;

// weigher -sums sha256: each entry's size also carries the bytes of its files' lines in its
// disc's SHA256SUMS, the checksum list the image or the burn adds at the disc's root. The lines
// depend only on the paths, so they are known before packing; the list's last sector and its
// records are room that "catalog room" keeps free on every disc.
#pragma once

#include <cstdint>
#include <string>

#include "sizing.h"

// The bytes of the SHA256SUMS lines of every plain file at or below the entry `name` of the
// current folder (links and special files get no line), less what `request` leaves out below
// it. Raises weigher 20 for what cannot be examined.
int64_t sum_list_bytes(const std::string& name, const measure_request& request);

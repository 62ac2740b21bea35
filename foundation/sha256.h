// SHA-256 (FIPS 180-4) over a stream of bytes, and the SHA-256 of a whole file read in large
// blocks. Portable C++ only: the same digest on every platform the programs build for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class sha256 {
  public:
    sha256();
    void add(const void* data, size_t length);
    // The digest as 64 lowercase hexadecimal digits; the object is spent afterwards.
    std::string hex_digest();

  private:
    void compress(const unsigned char* block);

    uint32_t state[8];
    unsigned char pending[64];
    size_t pending_length = 0;
    uint64_t total_length = 0;
};

// Told of every block read, for a progress report: its context and the block's bytes.
struct read_progress {
    void (*block_read)(void* context, size_t bytes) = nullptr;
    void* context = nullptr;
};

// The digest of the file at `path` and its length in bytes. False when it cannot be opened or
// read to its end (the error number in `error`).
bool sha256_of_file(const std::string& path, std::string& hex, int64_t& length, int& error,
                    const read_progress& progress = {});

/*
 * Wraps a C stdio stream and a raw byte block, reporting success as 1 and failure as 0. Reads and
 * writes return the bytes moved, which may be fewer than asked. Without an open stream the calls
 * return 0 or do nothing.
 */
#include "ko_block.h"

#include <climits>

#include "ko_alloc.h"

int32_t ko_file::open(const char* path, int32_t mode) {
    const char* how;
    switch (mode) {
        case read_only: how = "rb"; break;
        case read_write: how = "r+b"; break;
        case create: how = "w+b"; break;
        default: return 0;
    }
    // Reached only for a known mode, so an unknown one leaves the current stream open; a failing
    // fopen does not, as the old stream is already closed.
    close();
    stream = std::fopen(path, how);
    return stream != nullptr ? 1 : 0;
}

uint32_t ko_file::read(void* buffer, uint32_t n) {
    if (stream == nullptr) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, n, stream));
}

uint32_t ko_file::write(const void* data, uint32_t n) {
    if (stream == nullptr) return 0;
    return static_cast<uint32_t>(std::fwrite(data, 1, n, stream));
}

int32_t ko_file::seek(int32_t offset, int32_t origin) {
    if (stream == nullptr) return 0;
    int whence;
    switch (origin) {
        case from_current: whence = SEEK_CUR; break;
        case from_end: whence = SEEK_END; break;
        case from_start: whence = SEEK_SET; break;
        default: return 0;
    }
    return std::fseek(stream, offset, whence) == 0 ? 1 : 0;
}

int32_t ko_file::size() {
    if (stream == nullptr) return 0;
    long p = std::ftell(stream);
    // The position must fit the 32-bit offset of seek, which brings the stream back after the end
    // is measured.
    if (p < 0 || p > INT32_MAX) return 0;
    seek(0, from_end);
    long e = std::ftell(stream);
    seek(static_cast<int32_t>(p), from_start);
    if (e < 0 || e > INT32_MAX) return 0;
    return static_cast<int32_t>(e);
}

int32_t ko_file::at_end() {
    if (stream == nullptr) return 0;
    return std::feof(stream) != 0 ? 1 : 0;
}

void ko_file::close() {
    if (stream == nullptr) return;
    std::fclose(stream);
    stream = nullptr;
}

int32_t ko_file::close_checked() {
    if (stream == nullptr) return 0;
    // Flushed apart from the close: a C runtime's fclose may not report a failed last flush.
    bool good = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    if (std::fclose(stream) != 0) good = false;
    stream = nullptr;
    return good ? 1 : 0;
}

ko_buffer::~ko_buffer() { ko_release(bytes); }

int32_t ko_buffer::allocate(uint32_t n) {
    // The old block goes first, so its contents are lost even when the new allocation fails and
    // bytes becomes null.
    ko_release(bytes);
    bytes = static_cast<char*>(ko_allocate(n));
    return bytes != nullptr ? 1 : 0;
}

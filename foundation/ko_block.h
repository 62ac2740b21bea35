// Byte streams: ko_block, the abstract stream; ko_file over a C standard I/O file, always in
// untranslated byte mode; ko_buffer, one owned block of raw bytes. None of them throws: every
// failure is an answer of 0 (or a short count), and callers raise their own errors.
#pragma once

#include <cstdint>
#include <cstdio>

class ko_block {
public:
    virtual uint32_t read(void* buffer, uint32_t n) = 0;
    virtual uint32_t write(const void* data, uint32_t n) = 0;
    virtual int32_t seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t size() = 0;
    virtual int32_t at_end() = 0;

protected:
    ~ko_block() = default;
};

class ko_file : public ko_block {
public:
    enum open_mode : int32_t { read_only = 0, read_write = 1, create = 3 };
    enum seek_origin : int32_t { from_current = 0, from_end = 1, from_start = 2 };

    ko_file() : stream(nullptr) {}
    ko_file(const ko_file&) = delete;
    ko_file& operator=(const ko_file&) = delete;
    ~ko_file() { close(); }

    // 1 when the file is open, else 0. A mode outside open_mode answers 0 and changes nothing.
    int32_t open(const char* path, int32_t mode);

    uint32_t read(void* buffer, uint32_t n) override;
    uint32_t write(const void* data, uint32_t n) override;
    int32_t seek(int32_t offset, int32_t origin) override;
    // Length in bytes, position kept; 0 when closed or when it cannot be told in 32 bits.
    int32_t size() override;
    // 1 once a read has run into the end.
    int32_t at_end() override;

    void close();
    // Closes like close(), and answers 1 when every byte written reached the file, else 0
    // (what a full disk shows only at the last flush).
    int32_t close_checked();

private:
    FILE* stream;
};

class ko_buffer {
public:
    ko_buffer() : bytes(nullptr) {}
    ko_buffer(const ko_buffer&) = delete;
    ko_buffer& operator=(const ko_buffer&) = delete;
    ~ko_buffer();

    // Releases the current block and obtains a new one of n bytes (content undefined):
    // 1 when obtained, else 0 with the buffer left empty.
    int32_t allocate(uint32_t n);
    char* data() { return bytes; }

private:
    char* bytes;
};

/*
 * Computes SHA-256 digests of byte streams and of files. The data goes through add, which hands
 * whole 64-byte blocks to compress and keeps a shorter rest in pending for the next call.
 * hex_digest sends the closing padding through add as well and then prints state, so it must come
 * last and once. sha256_of_file drives these calls for a file, block by block.
 */
#include "sha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One word for each round, picked by the round number i; a changed value or order changes the
// digests.
const uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be from 1 to 31, since shifting a 32-bit value by 32 is undefined; the calls here use 2
// to 25.
inline uint32_t rotate_right(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Files are read in blocks this large: few system calls, still well inside any cache.
constexpr size_t file_block = 1 << 20;

}  // namespace

sha256::sha256()
    : state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// The 64 rounds written out eight at a time with the letters renamed instead of shifted, and
// the message schedule kept in a ring of 16 words: about twice as fast as the plain loop.
#define KO_SHA_ROUND(a, b, c, d, e, f, g, h, i, word)                                        \
    do {                                                                                     \
        uint32_t t1 = h + (rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25)) + \
                      (g ^ (e & (f ^ g))) + round_constants[i] + (word);                     \
        uint32_t t2 = (rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22)) +     \
                      ((a & b) | (c & (a | b)));                                             \
        d += t1;                                                                             \
        h = t1 + t2;                                                                         \
    } while (0)

// Mixes exactly 64 bytes into state. The rounds work on copies of the eight words, because the old
// values are needed again for the sums at the end.
void sha256::compress(const unsigned char* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
        // Bytes are joined high byte first whatever the machine's own order: 01 02 03 04 becomes
        // 0x01020304. The casts come before the shifts so that a high byte is not shifted into the
        // sign of an int.
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    }
    // Makes schedule word i in place: slot i & 15 still holds word i - 16, so += adds it in. For i
    // = 16 it changes w[0] and reads w[1], w[9] and w[14]. It must be called once for each i, in
    // rising order.
    auto next = [&w](int i) {
        uint32_t w15 = w[(i - 15) & 15], w2 = w[(i - 2) & 15];
        uint32_t s0 = rotate_right(w15, 7) ^ rotate_right(w15, 18) ^ (w15 >> 3);
        uint32_t s1 = rotate_right(w2, 17) ^ rotate_right(w2, 19) ^ (w2 >> 10);
        return w[i & 15] += s0 + w[(i - 7) & 15] + s1;
    };
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 16; i += 8) {
        KO_SHA_ROUND(a, b, c, d, e, f, g, h, i + 0, w[i + 0]);
        // A round leaves its new values in d and h, so this round takes h as its a and d as its e.
        // After eight rounds the names are back where they began.
        KO_SHA_ROUND(h, a, b, c, d, e, f, g, i + 1, w[i + 1]);
        KO_SHA_ROUND(g, h, a, b, c, d, e, f, i + 2, w[i + 2]);
        KO_SHA_ROUND(f, g, h, a, b, c, d, e, i + 3, w[i + 3]);
        KO_SHA_ROUND(e, f, g, h, a, b, c, d, i + 4, w[i + 4]);
        KO_SHA_ROUND(d, e, f, g, h, a, b, c, i + 5, w[i + 5]);
        KO_SHA_ROUND(c, d, e, f, g, h, a, b, i + 6, w[i + 6]);
        KO_SHA_ROUND(b, c, d, e, f, g, h, a, i + 7, w[i + 7]);
    }
    // The macro uses its word argument once, which next depends on, since each call changes the
    // ring.
    for (int i = 16; i < 64; i += 8) {
        KO_SHA_ROUND(a, b, c, d, e, f, g, h, i + 0, next(i + 0));
        KO_SHA_ROUND(h, a, b, c, d, e, f, g, i + 1, next(i + 1));
        KO_SHA_ROUND(g, h, a, b, c, d, e, f, i + 2, next(i + 2));
        KO_SHA_ROUND(f, g, h, a, b, c, d, e, i + 3, next(i + 3));
        KO_SHA_ROUND(e, f, g, h, a, b, c, d, i + 4, next(i + 4));
        KO_SHA_ROUND(d, e, f, g, h, a, b, c, i + 5, next(i + 5));
        KO_SHA_ROUND(c, d, e, f, g, h, a, b, i + 6, next(i + 6));
        KO_SHA_ROUND(b, c, d, e, f, g, h, a, i + 7, next(i + 7));
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

#undef KO_SHA_ROUND

// Fills a partly used pending first, then compresses straight from the input, then stores the
// rest. With 10 bytes pending and 130 added, 54 complete the block, 64 are compressed directly and
// 12 stay. On return pending_length is below 64.
void sha256::add(const void* data, size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    total_length += length;
    if (pending_length > 0) {
        size_t take = std::min(length, sizeof pending - pending_length);
        std::memcpy(pending + pending_length, bytes, take);
        pending_length += take;
        bytes += take;
        length -= take;
        // Still short of a block: going on would copy over the start of pending and lose the bytes
        // just stored.
        if (pending_length < sizeof pending)
            return;
        compress(pending);
        pending_length = 0;
    }
    for (; length >= 64; bytes += 64, length -= 64) compress(bytes);
    std::memcpy(pending, bytes, length);
    pending_length = length;
}

std::string sha256::hex_digest() {
    // Taken before the padding goes in, since add counts the padding in total_length too.
    uint64_t bits = total_length * 8;
    unsigned char padding[72] = {0x80};
    // Padding brings the data to 56 bytes past a block boundary, leaving 8 for the bit length.
    // With 55 bytes pending pad is 1; with 56 it is 64, which spills into a second block and is
    // the largest case, filling all 72 bytes.
    size_t pad = (pending_length < 56 ? 56 : 120) - pending_length;
    for (int i = 0; i < 8; ++i) padding[pad + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    add(padding, pad + 8);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint32_t word : state) {
        for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 15];
    }
    return hex;
}

bool sha256_of_file(const std::string& path, std::string& hex, int64_t& length, int& error,
                    const read_progress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    // One buffer per thread, kept between calls, so threads can hash at the same time and a run of
    // many files allocates it once.
    static thread_local std::vector<unsigned char> buffer(file_block);
    sha256 digest;
    length = 0;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        digest.add(buffer.data(), got);
        length += static_cast<int64_t>(got);
        if (progress.block_read != nullptr)
            progress.block_read(progress.context, got);
    }
    // fread gives 0 both at the end of the file and on an error, so ferror has to tell them apart.
    // errno is read before fclose, which may change it.
    bool failed = std::ferror(file) != 0;
    error = failed ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (failed)
        return false;
    // Set only on success; after a failed read hex keeps its old value while length holds the
    // bytes read so far.
    hex = digest.hex_digest();
    return true;
}

/*
 * Checks sha256 against known digests, then uses the digest of a whole input as the measure for
 * the same bytes given in pieces or read from a file.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Gives all the bytes in a single add, the reference for the other tests.
std::string digest_of(const std::string& bytes) {
    sha256 d;
    d.add(bytes.data(), bytes.size());
    return d.hex_digest();
}

// The test vectors of FIPS 180-4's examples and lengths around the padding's edges (55, 56 and
// 64 bytes need one or two final blocks), checked against sha256sum.
TEST(sha256, known_digests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(digest_of(c.input), c.digest) << c.input.size();
}

// Bytes given in pieces of every small length give the digest of the whole.
TEST(sha256, pieces_make_the_same_digest) {
    std::string bytes;
    // The cast keeps the low byte, so i = 37 gives 259 and stores 3. The 300 bytes make four whole
    // blocks and 44 bytes over.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
    std::string whole = digest_of(bytes);
    // Sizes 1 to 69 lie on both sides of the 64-byte block, so pending is filled in many small
    // steps, in one step, or passed over.
    for (size_t piece = 1; piece < 70; ++piece) {
        sha256 d;
        // The last piece may be shorter: with pieces of 7 it has 6 bytes.
        for (size_t at = 0; at < bytes.size(); at += piece)
            d.add(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(d.hex_digest(), whole) << piece;
    }
}

TEST(sha256, file_digest_and_missing_file) {
    std::string path = testing::TempDir() + "sha256_test_file";
    // The four bytes added below force a fourth, short read.
    std::string bytes(3 << 20, 'x');  // three of the reader's blocks
    bytes += "tail";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An assertion that ends the test, since the writes below need an open file.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string hex;
    int64_t length = 0;
    int error = 0;
    ASSERT_TRUE(sha256_of_file(path, hex, length, error));
    EXPECT_EQ(hex, digest_of(bytes));
    EXPECT_EQ(length, static_cast<int64_t>(bytes.size()));
    // Removing the file makes the same path the missing one for the second call.
    std::remove(path.c_str());
    EXPECT_FALSE(sha256_of_file(path, hex, length, error));
    EXPECT_NE(error, 0);
}

}  // namespace

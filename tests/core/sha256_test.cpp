// SHA-256 against the published test vectors (FIPS 180-4 examples and the
// million-"a" message), fed at once and in pieces that straddle its blocks.
#include "core/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "support/temp_dir.h"

namespace {

// A message and its expected digest as lowercase hex.
struct Vector {
    std::string message;
    const char* digest;
};

const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, GivesThePublishedDigestsWhateverThePieces) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.message.substr(0, 20));
        EXPECT_EQ(lumbo::Sha256Hex(v.message), v.digest);
        // Pieces of 55, 63, 64 and 65 bytes sit around the 64-byte block and the 55-byte most that
        // fits in one block with the length padding. Add must therefore carry partial blocks
        // between calls.
        for (size_t piece : {1, 55, 63, 64, 65}) {
            lumbo::Sha256 hash;
            for (size_t at = 0; at < v.message.size(); at += piece) hash.Add(v.message.substr(at, piece));
            EXPECT_EQ(hash.HexDigest(), v.digest) << "pieces of " << piece;
            // The break comes after the 1-byte pieces. The million-byte message is therefore fed
            // once whole and once a byte at a time.
            if (v.message.size() > 1000) break;  // the long one once in pieces is enough
        }
    }
}

TEST(Sha256, DigestsAFileWithItsSize) {
    lumbo::testing::TempDir dir;
    // DigestFile returns the byte count with the digest. "abc" gives 3 and the same digest as the
    // string vector.
    const lumbo::FileDigest d = lumbo::DigestFile(dir.Write("abc.txt", "abc"));
    EXPECT_EQ(d.size, 3u);
    EXPECT_EQ(d.sha256, kVectors[1].digest);
    // A file that does not exist throws FileError.
    EXPECT_THROW(lumbo::DigestFile(dir.File("none")), lumbo::FileError);
}

}  // namespace

#pragma once
// SHA-256 (FIPS 180-4), so that a file Lumbo writes can name the exact bytes
// of every input it was made from, without a cryptography library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbo {

class Sha256 {
public:
    Sha256();
    void Add(const void* data, size_t size);
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    // The digest as 64 lower-case hexadecimal digits; the hash then starts again.
    std::string HexDigest();

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> buffer_;
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes added
};

std::string Sha256Hex(std::string_view text);

// A file's size in bytes and SHA-256, read in chunks. Throws FileError when
// it cannot be opened or read.
struct FileDigest {
    uint64_t size = 0;
    std::string sha256;
};
FileDigest DigestFile(const std::string& fileName);

}  // namespace lumbo

#pragma once
// Little-endian binary encoding of the parameter and project files: 32-bit
// integers, doubles, and extended values as the 10 bytes of the x87 80-bit
// format (64-bit significand with explicit integer bit, then sign and biased
// exponent).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace lumbo {

inline constexpr size_t kExtendedSize = 10;

// Appends values to a byte buffer.
class ByteWriter {
public:
    void Byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void Zeros(size_t count) { bytes_.append(count, '\0'); }
    void Int32(int32_t value);
    void Double(double value);
    void Extended(long double value);

    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads values in order from a byte buffer, which must outlive the reader.
// Reading past the end throws InputError naming the file, the part being read
// and where the file ends.
class ByteReader {
public:
    ByteReader(const std::string& bytes, std::string fileName);
    ByteReader(std::string&&, std::string) = delete;

    uint8_t Byte(const char* what);
    void Skip(size_t count, const char* what);
    int32_t Int32(const char* what);
    double Double(const char* what);
    long double Extended(const char* what);

    // Throws the same error when fewer than `count` bytes remain.
    void Require(uint64_t count, const std::string& what) const;

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    const std::string& FileName() const { return fileName_; }

private:
    const std::string& bytes_;
    std::string fileName_;
    size_t pos_ = 0;
};

// The whole content of a file; throws FileError("Cannot open \"<path>\": ...")
// when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// The file name in double quotes, as messages show it.
std::string Quoted(const std::string& text);

}  // namespace lumbo

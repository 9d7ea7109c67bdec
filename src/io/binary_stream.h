#pragma once
// Little-endian binary encoding of the parameter and project files: 32-bit
// integers, doubles, and extended values as the 10 bytes of the x87 80-bit
// format (64-bit significand with explicit integer bit, then sign and biased
// exponent).
#include <cstddef>
#include <cstdint>
#include <optional>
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

// A file opened for reading, closed when this ends. Throws FileError("Cannot
// open \"<path>\": ...") when it cannot be opened or is a folder.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the end. Throws FileError on a
    // read error.
    size_t Read(char* buffer, size_t size);
    // The size a regular file reports; nothing for a pipe, a device or a
    // file that reports no size.
    const std::optional<uint64_t>& KnownSize() const { return size_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::optional<uint64_t> size_;
};

// Reads values in order from a byte buffer, which must outlive the reader, or
// from a file, of which it takes only the bytes asked for: a file can never
// cost more memory than its counts say it holds. Reading past the end throws
// InputError naming the file, the part being read and where the file ends.
class ByteReader {
public:
    ByteReader(const std::string& bytes, std::string fileName);
    ByteReader(std::string&&, std::string) = delete;
    explicit ByteReader(InputFile& file);

    uint8_t Byte(const char* what);
    void Skip(size_t count, const char* what);
    int32_t Int32(const char* what);
    double Double(const char* what);
    long double Extended(const char* what);

    // Throws the same error when fewer than `count` bytes remain. Reading
    // from a file of unknown size, a request beyond this machine's memory is
    // refused with LumboError before any of it is read.
    void Require(uint64_t count, const std::string& what);

    // True when nothing follows the bytes read so far.
    bool AtEnd();
    size_t Position() const { return pos_; }
    // Bytes held beyond the position: for a buffer, all that is left.
    size_t Remaining() const { return Bytes().size() - pos_; }
    const std::string& FileName() const { return fileName_; }

private:
    const std::string& Bytes() const { return file_ ? buffer_ : *bytes_; }
    // Reads from the file until `count` bytes lie beyond pos_ or it ends.
    void Fetch(uint64_t count);

    const std::string* bytes_ = nullptr;
    InputFile* file_ = nullptr;
    std::string buffer_;
    bool fileEnded_ = false;
    std::string fileName_;
    size_t pos_ = 0;
};

// The whole content of a file; throws FileError("Cannot open \"<path>\": ...")
// when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// The file name in double quotes, as messages show it.
std::string Quoted(const std::string& text);

}  // namespace lumbo

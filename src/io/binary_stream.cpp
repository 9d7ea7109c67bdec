#include "io/binary_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/errors.h"

namespace lumbo {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384 &&
                  sizeof(long double) >= kExtendedSize,
              "long double must be the x87 80-bit extended format");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "extended values are copied from memory, which must be little-endian");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace {

void AppendLittleEndian(std::string& out, uint64_t bits, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

void ByteWriter::Int32(int32_t value) { AppendLittleEndian(bytes_, static_cast<uint32_t>(value), 4); }

void ByteWriter::Double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittleEndian(bytes_, bits, 8);
}

void ByteWriter::Extended(long double value) {
    // The first ten bytes in memory are the significand and the sign/exponent
    // word, already in file order; the rest is padding.
    char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof value);
    bytes_.append(raw, kExtendedSize);
}

ByteReader::ByteReader(const std::string& bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)) {}

void ByteReader::Require(uint64_t count, const std::string& what) const {
    if (count > Remaining()) {
        throw InputError(Quoted(fileName_) + " ends early: " + what + " needs " + std::to_string(count) +
                         " bytes from offset " + std::to_string(pos_) + ", the file has " +
                         std::to_string(bytes_.size()) + " bytes");
    }
}

uint8_t ByteReader::Byte(const char* what) {
    Require(1, what);
    return static_cast<uint8_t>(bytes_[pos_++]);
}

void ByteReader::Skip(size_t count, const char* what) {
    Require(count, what);
    pos_ += count;
}

int32_t ByteReader::Int32(const char* what) {
    Require(4, what);
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= uint32_t(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(bits);
}

double ByteReader::Double(const char* what) {
    Require(8, what);
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= uint64_t(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

long double ByteReader::Extended(const char* what) {
    Require(kExtendedSize, what);
    char raw[sizeof(long double)] = {};
    std::memcpy(raw, bytes_.data() + pos_, kExtendedSize);
    pos_ += kExtendedSize;
    long double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

std::string ReadFileBytes(const std::string& path) {
    const auto fail = [&path](int error) {
        return FileError("Cannot open " + Quoted(path) + ": " + std::strerror(error));
    };
    if (path.empty()) throw FileError("Cannot open \"\": no file name given");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(errno);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw fail(error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace lumbo

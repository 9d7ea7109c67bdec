/*
 * Encodes and decodes the little-endian values of the parameter and project files. ByteWriter
 * appends 32-bit integers, doubles and 10-byte extended values to its own string. ByteReader reads
 * them back in order, either from a caller's buffer or from an InputFile; from a file it pulls
 * bytes into its own buffer only as far as a read asks. Each typed read first calls Require, which
 * checks the count against what is held, the file's known size or the machine's memory, then lets
 * Fetch fill the buffer, and pos_ indexes whichever source Bytes() returns. ReadFileBytes reads a
 * whole file at once.
 */
#include "io/binary_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/memory_guard.h"

namespace lumbo {

// Extended writes and reads copy raw memory, so the build is tied to a long double whose first ten
// bytes are the 80-bit format in little-endian order. These checks stop the build on any other
// layout instead of letting it write wrong files.
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384 &&
                  sizeof(long double) >= kExtendedSize,
              "long double must be the x87 80-bit extended format");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "extended values are copied from memory, which must be little-endian");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace {

// Lowest byte first: bits 0x0A0B0C0D with count 4 appends the bytes 0D 0C 0B 0A.
void AppendLittleEndian(std::string& out, uint64_t bits, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

// The cast to uint32_t keeps the two's-complement bits, so -1 is written as FF FF FF FF.
void ByteWriter::Int32(int32_t value) { AppendLittleEndian(bytes_, static_cast<uint32_t>(value), 4); }

void ByteWriter::Double(double value) {
    uint64_t bits;
    // The copy takes the double's IEEE bit pattern as it is, so NaNs and infinities survive the
    // round trip.
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittleEndian(bytes_, bits, 8);
}

void ByteWriter::Extended(long double value) {
    // The first ten bytes in memory are the significand and the sign/exponent
    // word, already in file order; the rest is padding.
    char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof value);
    // Only kExtendedSize bytes go out. Any padding bytes beyond the ten are dropped.
    bytes_.append(raw, kExtendedSize);
}

// Every throw after a successful open closes the descriptor first, so a failed construction leaves
// none open. A folder can be opened read-only, so it is refused here with EISDIR.
InputFile::InputFile(const std::string& path) : path_(path) {
    const auto fail = [&path](int error) {
        return FileError("Cannot open " + Quoted(path) + ": " + std::strerror(error));
    };
    if (path.empty()) throw FileError("Cannot open \"\": no file name given");
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw fail(errno);
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw fail(error);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw fail(EISDIR);
    }
    // size_ stays empty for anything but a regular file and for a regular file that reports size
    // 0. Such a file is then read until read returns 0, never bounded by a size.
    if (S_ISREG(st.st_mode) && st.st_size > 0) size_ = static_cast<uint64_t>(st.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

// Retries on EINTR. A short read is returned as it is, and callers loop until they have what they
// need.
size_t InputFile::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) throw FileError("Cannot read " + Quoted(path_) + ": " + std::strerror(errno));
    }
}

ByteReader::ByteReader(const std::string& bytes, std::string fileName)
    : bytes_(&bytes), fileName_(std::move(fileName)) {}

ByteReader::ByteReader(InputFile& file) : file_(&file), fileName_(file.Path()) {}

// Reads at most 1 MiB per call until count bytes lie beyond pos_ or read returns 0. A count of 3
// MiB from pos_ 0 takes at least three reads. buffer_ grows by want, then shrinks to what was
// actually read, so it never holds unread zeros. Bytes already consumed are kept so that pos_
// still indexes buffer_.
void ByteReader::Fetch(uint64_t count) {
    constexpr size_t kChunk = 1 << 20;
    while (!fileEnded_ && buffer_.size() - pos_ < count) {
        const uint64_t missing = count - (buffer_.size() - pos_);
        const size_t want = static_cast<size_t>(std::min<uint64_t>(missing, kChunk));
        const size_t had = buffer_.size();
        buffer_.resize(had + want);
        const size_t got = file_->Read(&buffer_[had], want);
        buffer_.resize(had + got);
        if (got == 0) fileEnded_ = true;
    }
}

// A buffer reader fails at once. A file with a known size is checked before any read: size 100,
// pos_ 96 and count 8 gives 8 > 4, which throws "needs 8 bytes from offset 96, the file has 100
// bytes". The last check catches a pipe, or a file that ends before its reported size.
void ByteReader::Require(uint64_t count, const std::string& what) {
    const auto endsEarly = [&](uint64_t size) {
        return InputError(Quoted(fileName_) + " ends early: " + what + " needs " + std::to_string(count) +
                          " bytes from offset " + std::to_string(pos_) + ", the file has " + std::to_string(size) +
                          " bytes");
    };
    if (count <= Bytes().size() - pos_) return;
    if (!file_) throw endsEarly(Bytes().size());
    if (const auto& size = file_->KnownSize()) {
        // min clamps the subtraction at 0, so a pos_ beyond a file that shrank cannot wrap around
        // to a huge remainder.
        if (count > *size - std::min<uint64_t>(*size, pos_)) throw endsEarly(*size);
    } else {
        // The sum is taken in long double, so pos_ plus a huge count cannot overflow before the
        // memory check.
        EnsureMemoryFor(static_cast<long double>(pos_) + static_cast<long double>(count),
                        "reading " + what + " from " + Quoted(fileName_));
    }
    Fetch(count);
    if (count > buffer_.size() - pos_) throw endsEarly(buffer_.size());
}

bool ByteReader::AtEnd() {
    if (!file_) return pos_ == Bytes().size();
    // For a file, the reader tries to fetch one more byte, so the answer is true only once read
    // has returned 0.
    Fetch(1);
    return pos_ == buffer_.size();
}

uint8_t ByteReader::Byte(const char* what) {
    Require(1, what);
    // Bytes() is taken after Require, because Require may have grown buffer_.
    return static_cast<uint8_t>(Bytes()[pos_++]);
}

void ByteReader::Skip(size_t count, const char* what) {
    Require(count, what);
    pos_ += count;
}

int32_t ByteReader::Int32(const char* what) {
    Require(4, what);
    uint32_t bits = 0;
    // Assembled low byte first, which mirrors AppendLittleEndian.
    for (size_t i = 0; i < 4; ++i) bits |= uint32_t(static_cast<uint8_t>(Bytes()[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(bits);
}

double ByteReader::Double(const char* what) {
    Require(8, what);
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= uint64_t(static_cast<uint8_t>(Bytes()[pos_ + i])) << (8 * i);
    pos_ += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

long double ByteReader::Extended(const char* what) {
    Require(kExtendedSize, what);
    // Zero-filled so that the bytes of long double beyond the ten are defined before the copy into
    // value.
    char raw[sizeof(long double)] = {};
    std::memcpy(raw, Bytes().data() + pos_, kExtendedSize);
    pos_ += kExtendedSize;
    long double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

// Reads 64 KiB at a time until read returns 0, retrying EINTR and closing the descriptor before
// any throw. A folder is not checked here; whatever read returns on it is reported as a "Cannot
// open" error.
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

// The text is wrapped as it is, with nothing inside it escaped.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace lumbo

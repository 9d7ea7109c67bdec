#include "core/series_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/record_reader.h"

namespace lumbo {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == ';'; }

double ConvertField(const std::string& fileName, size_t lineNo, const std::string& line,
                    const std::string& field, const char* what) {
    const std::string where = "File \"" + fileName + "\", line " + std::to_string(lineNo) + ": ";
    if (field.empty()) {
        throw InputError(where + "the " + what + " is missing in " + QuoteForMessage(line) +
                         " (two numbers are expected: position and value)");
    }
    const auto value = ParseDecimal(field);
    if (!value) throw InputError(where + QuoteForMessage(field) + " is not a number");
    const double d = static_cast<double>(*value);
    if (!std::isfinite(d)) throw InputError(where + QuoteForMessage(field) + " is beyond the range of numbers");
    return d;
}

// The file's bytes as the record reader asks for them.
class FileSource {
public:
    explicit FileSource(const std::string& fileName) : fileName_(fileName) {
        if (fileName.empty()) throw FileError("no file name was given");
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw FileError("cannot open \"" + fileName + "\": " + std::strerror(errno));
        struct stat st;
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            throw FileError("\"" + fileName + "\" is a folder, not a file");
        }
    }
    ~FileSource() { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    size_t Read(char* buffer, size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) throw FileError("cannot read \"" + fileName_ + "\": " + std::strerror(errno));
        }
    }

private:
    std::string fileName_;
    int fd_ = -1;
};

}  // namespace

std::string NextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

std::string QuoteForMessage(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    return "\"" + shown + "\"";
}

std::vector<std::string> SplitRecords(const std::string& text) {
    size_t offset = 0;
    RecordReader reader(
        [&](char* buffer, size_t size) {
            const size_t n = std::min(size, text.size() - offset);
            text.copy(buffer, n, offset);
            offset += n;
            return n;
        },
        text.size());
    std::vector<std::string> records;
    std::string record;
    while (reader.Next(record)) records.push_back(record);
    return records;
}

SeriesFile ReadSeriesFile(const std::string& fileName) {
    FileSource source(fileName);
    RecordReader reader([&](char* buffer, size_t size) { return source.Read(buffer, size); }, kMaxLineLength);
    SeriesFile file;
    std::string line;
    for (size_t lineNo = 1; reader.Next(line); ++lineNo) {
        if (reader.TooLong()) {
            throw InputError("File \"" + fileName + "\", line " + std::to_string(lineNo) + " is longer than " +
                             std::to_string(kMaxLineLength) + " characters: " + QuoteForMessage(line));
        }
        size_t pos = 0;
        const std::string first = NextField(line, pos);
        const std::string second = NextField(line, pos);
        const double position = ConvertField(fileName, lineNo, line, first, "position");
        const double value = ConvertField(fileName, lineNo, line, second, "second column");
        file.positions.push_back(position);
        file.values.push_back(value);
    }
    return file;
}

}  // namespace lumbo

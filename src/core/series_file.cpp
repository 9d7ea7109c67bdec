/*
 * Reads the two-column series text format and supplies its helpers. ReadSeriesFile pulls records
 * from a FileSource through a RecordReader, one line at a time. It splits each line with
 * NextField, turns the first two fields into doubles with ConvertField, and appends them to the
 * parallel positions and values vectors. Every error names the file and the line, and shows the
 * offending text through QuoteForMessage. SplitRecords runs the same RecordReader over an
 * in-memory string, so records are counted exactly as a file's lines would be.
 */
#include "core/series_file.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/file_source.h"
#include "core/numbers.h"
#include "core/record_reader.h"

namespace lumbo {
namespace {

// Because NextField skips a whole run of these characters, "1.5, 2" and "1.5 ,;2" both give the
// fields "1.5" and "2".
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == ';'; }

double ConvertField(const std::string& fileName, size_t lineNo, const std::string& line,
                    const std::string& field, const char* what) {
    const std::string where = "File \"" + fileName + "\", line " + std::to_string(lineNo) + ": ";
    // NextField returns an empty field only once it has reached the end of the line, so this
    // catches a blank line or a line holding only one number.
    if (field.empty()) {
        throw InputError(where + "the " + what + " is missing in " + QuoteForMessage(line) +
                         " (two numbers are expected: position and value)");
    }
    const auto value = ParseDecimal(field);
    if (!value) throw InputError(where + QuoteForMessage(field) + " is not a number");
    const double d = static_cast<double>(*value);
    // A value that is not finite after conversion to double is refused, so every stored position
    // and value is finite.
    if (!std::isfinite(d)) throw InputError(where + QuoteForMessage(field) + " is beyond the range of numbers");
    return d;
}

}  // namespace

// Example: line "  3;4" with pos 0 skips the two blanks, returns "3" and leaves pos at 3. The next
// call skips ';', returns "4" and leaves pos at 5. A third call returns "" with pos equal to the
// line size.
std::string NextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

std::string QuoteForMessage(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    for (char& c : shown) {
        // Every byte below 32, tab and CR included, becomes '?', so a quoted line cannot break the
        // message. Bytes of 128 and above are left as they are.
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    return "\"" + shown + "\"";
}

std::vector<std::string> SplitRecords(const std::string& text) {
    size_t offset = 0;
    RecordReader reader(
        [&](char* buffer, size_t size) {
            // Hands out at most `size` bytes from where the previous call stopped, and returns 0
            // once the whole of text has been handed out.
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
    // lineNo counts the records in the order the reader delivers them, starting at 1, and the
    // error messages use it.
    for (size_t lineNo = 1; reader.Next(line); ++lineNo) {
        // The length check comes before any parsing, so an overlong line is reported as too long
        // rather than as a bad field.
        if (reader.TooLong()) {
            throw InputError("File \"" + fileName + "\", line " + std::to_string(lineNo) + " is longer than " +
                             std::to_string(kMaxLineLength) + " characters: " + QuoteForMessage(line));
        }
        size_t pos = 0;
        const std::string first = NextField(line, pos);
        const std::string second = NextField(line, pos);
        // The position is converted first, so on a line where both fields are bad the position is
        // the one reported.
        const double position = ConvertField(fileName, lineNo, line, first, "position");
        const double value = ConvertField(fileName, lineNo, line, second, "second column");
        file.positions.push_back(position);
        file.values.push_back(value);
    }
    return file;
}

}  // namespace lumbo

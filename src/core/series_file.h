#pragma once
// The two-column text format shared by data, target and time-model files:
// one record per line (LF, CR or CRLF; the last line end optional), fields
// separated by runs of blank, tab, comma, colon or semicolon, the first field
// the position, the second the value, further fields ignored.
#include <cstddef>
#include <string>
#include <vector>

namespace lumbo {

struct SeriesFile {
    std::vector<double> positions;
    std::vector<double> values;
    size_t Count() const { return positions.size(); }
};

// The longest line a series file may hold, in characters.
inline constexpr size_t kMaxLineLength = size_t{1} << 20;

// Reads the file line by line, converting each line as it comes, and stops at
// the first line that cannot be taken, so a bad file costs no more memory than
// its good lines. Throws FileError when the file cannot be opened or read,
// InputError (naming the file, the line and the text) when a line lacks a
// field, holds a field that is not a number or a number beyond the double
// range, or is longer than kMaxLineLength.
SeriesFile ReadSeriesFile(const std::string& fileName);

// The next field of a line from pos on, skipping the separators before it;
// empty at the end. pos moves past the field.
std::string NextField(const std::string& line, size_t& pos);

// A line or field as a message shows it: quoted, cut after 60 characters,
// control characters as '?'.
std::string QuoteForMessage(const std::string& text);

// Splits text into its records as the reader counts them.
std::vector<std::string> SplitRecords(const std::string& text);

}  // namespace lumbo

#pragma once
// Reading columns of numbers from the tables data archives hand out: a
// metadata block ("/* ... */" as in PANGAEA's .tab files, "#" lines as in
// NOAA's template files), lines of text before the table, a header line of
// column names, comma, semicolon, tab or blank delimiters, decimal commas
// where the delimiter leaves them one reading, and missing values.
//
// How the table is found: "/* ... */" blocks, "#" lines and empty lines are
// skipped; the table's data begin at the first line that holds numbers (at
// least one number, and numbers or missing-value markers in at least half
// of its cells) and is followed by three more lines that are not words only
// (a label beside an empty cell may be among them); a first line whose
// column holds a word where the lines under it hold numbers is a header
// line instead. The line before the data is the header line (or, when none
// is there, a "#" line right before the data with as many cells as the
// table has columns, as numpy's savetxt writes its header). The delimiter is
// the one that reads the first data lines best: tab, semicolon, comma or
// runs of blanks, in that order between equals.
#include <cstddef>
#include <string>
#include <vector>

#include "io/table_cells.h"

namespace lumbo {

// Lines counted, the first ten of them kept for messages: a note costs no
// more memory however many lines it counts.
struct LineTally {
    size_t count = 0;
    std::vector<size_t> first;
    void Add(size_t line) {
        ++count;
        if (first.size() < 10) first.push_back(line);
    }
};

// What the reader found before the data.
struct TableLayout {
    TableDelimiter delimiter = TableDelimiter::Blanks;
    bool decimalComma = false;             // a comma in a number is its decimal point
    size_t blockLines = 0;                 // lines of "/* ... */" blocks
    size_t hashLines = 0;                  // "#" lines before the data
    LineTally otherSkipped;                // lines of text before the header line
    size_t headerLine = 0;                 // the column names' line; 0 without one
    bool headerFromHashLine = false;       // ... a "#" line
    std::vector<std::string> columnNames;  // empty without a header line
    bool namesUsable = false;              // the names line up with the columns
    size_t firstDataLine = 0;
    size_t columnCount = 0;                // cells of the first data line
    std::vector<std::string> fileMarkers;  // missing-value markers the file declares
    size_t markerLine = 0;                 // ... on this line
};

// A column asked for: a number counted from 1, or a name, matched against
// the header's names ignoring case: the whole name, else the name without
// its unit in brackets ("Depth sed" for "Depth sed [m]"), else the start of
// one name only ("depth" for "Depth sed [m]" when no other name starts so).
struct TableRequest {
    std::vector<std::string> columns;
    TableDelimiter delimiter = TableDelimiter::Detect;
};

struct TableColumns {
    TableLayout layout;
    std::vector<size_t> indices;               // the columns taken, from 0
    std::vector<std::vector<double>> values;   // one vector per column asked for
    std::vector<size_t> lines;                 // the line of each row kept
    size_t dataRows = 0;                       // rows of data read, kept or not
    LineTally droppedLines;                    // rows with a missing value in a column taken
    size_t decimalCommaRows = 0;               // rows kept with a decimal comma read
    LineTally skippedInData;                   // empty and "#" lines among the data
};

// Reads the columns asked for, row by row, stopping at the first line that
// cannot be taken. Throws FileError when the file cannot be opened or read,
// InputError naming the file and the line (and the column) for a line
// longer than 1 MiB, a cell that is neither a number nor a missing value,
// a number beyond the range of doubles, an unclosed "/*" block, no table at
// all, or a column that is not there; with blank delimiters, also for a row
// with another number of cells than the first one (a gap cannot be placed).
TableColumns ReadTableColumns(const std::string& fileName, const TableRequest& request);

// The layout and the cells of the first `rows` data lines, as they are.
struct TablePreview {
    TableLayout layout;
    std::vector<std::vector<std::string>> rows;
    std::vector<size_t> lines;
};
TablePreview PreviewTable(const std::string& fileName, TableDelimiter delimiter, size_t rows);

// What the reader found, one sentence each: the delimiter, the header and
// data lines, the metadata and text lines skipped, missing-value markers the
// file declares, names that do not line up with the columns.
std::vector<std::string> DescribeLayout(const TableLayout& layout);

// Empty and "#" lines among the data, when there were any.
std::string DescribeSkippedInData(const LineTally& lines);

// The column (from 0) a request's column names in the layout, as
// ReadTableColumns finds it; throws InputError as it does.
size_t FindColumn(const std::string& fileName, const TableLayout& layout, const std::string& column);

// The column's name for messages: `column 3 "d18O"`, or `column 3`.
std::string ColumnLabel(const TableLayout& layout, size_t index);

// "line 12" or "lines 12, 40, 41" (the first ten, then "and 5 more").
std::string LineList(const LineTally& lines);

}  // namespace lumbo

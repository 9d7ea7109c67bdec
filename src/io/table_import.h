#pragma once
// A series (position, value) imported from a table as archives hand it out,
// made into what the two-column readers take: rows with a missing value
// dropped, rows sorted by position, repeated positions merged by the mean
// of their values. Every row dropped or changed is counted in a note.
#include <cstddef>
#include <string>
#include <vector>

#include "core/series_file.h"
#include "io/table_reader.h"

namespace lumbo {

struct SeriesImportRequest {
    std::string positionColumn = "1", valueColumn = "2";  // numbers from 1, or names
    TableDelimiter delimiter = TableDelimiter::Detect;
};

struct ImportedSeries {
    SeriesFile series;
    TableLayout layout;
    size_t positionIndex = 0, valueIndex = 1;  // from 0
    size_t rowsRead = 0;       // data rows in the file
    size_t rowsDropped = 0;    // with a missing value
    size_t rowsMerged = 0;     // rows that repeated a position, merged into the first
    size_t positionsMerged = 0;  // positions that were repeated
    bool sorted = false;       // the rows were not in order of position
    size_t decimalCommaRows = 0;
    // What was found and what was done, one sentence each: the table's
    // layout, the lines skipped, the columns taken, rows dropped, merged,
    // sorted, decimal commas read.
    std::vector<std::string> notes;
};

// Reads the two columns, drops the rows with a missing value in either,
// sorts the rest by position when they are not in order (a stable sort),
// and merges rows at one position into one whose value is the mean of
// theirs. Throws as ReadTableColumns, and InputError when both columns are
// the same.
ImportedSeries ImportSeries(const std::string& fileName, const SeriesImportRequest& request);

// Parses "X,Y" (two columns, by number or name) into the request; false
// when the text is not two non-empty parts separated by one comma.
bool ParseColumnPair(const std::string& text, SeriesImportRequest& request);

}  // namespace lumbo

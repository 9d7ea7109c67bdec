#pragma once
// "lumbo-cli import": a table as a data archive hands it out (metadata,
// header lines, several columns, missing values) made into the two-column
// file the loaders read, with every row dropped or changed said.
#include <optional>
#include <string>
#include <vector>

#include "io/table_import.h"

namespace lumbo::cli {

struct ImportOptions {
    std::string inputFile;
    SeriesImportRequest request;
    std::optional<std::string> outputFile;  // standard output without one
};

// "--columns X,Y" and "--delimiter D" (and the --data-columns family): the
// value after the option at args[i] into the request. Throws UsageError.
void TakeColumnPair(const std::vector<std::string>& args, size_t& i, SeriesImportRequest& request);
void TakeDelimiter(const std::vector<std::string>& args, size_t& i, TableDelimiter& delimiter);

// Parses the words after "import"; throws UsageError on a bad command line.
ImportOptions ParseImportOptions(const std::vector<std::string>& args);

// Imports and writes the series; prints the notes on standard error.
// Returns 0, or 2 for a table that cannot be taken (the message names the
// file, the line and the column); a file that cannot be read or written is
// thrown for main to report.
int RunImport(const ImportOptions& options);

// Prints notes on standard error, one a line, after "Import: " and the file's name.
void PrintImportNotes(const std::string& fileName, const std::vector<std::string>& notes);

}  // namespace lumbo::cli

#pragma once
// "lumbo-cli ages": ages and sedimentation rates at a user's depths from a
// result file, with the posterior's or the sweep's intervals when given, as
// a CSV whose header names every input (size and SHA-256), the settings
// when known, the command and Lumbo's version.
#include <optional>
#include <string>
#include <vector>

namespace lumbo::cli {

struct AgesOptions {
    std::string resultFile;
    std::string depthsFile;        // --at
    std::string depthColumn = "1"; // --column
    std::optional<std::string> intervalsFile, spreadFile, paramsFile, projectFile, outputFile;
    std::vector<std::string> words;  // the words after "ages", for the header
};

// Parses the words after "ages"; throws UsageError on a bad command line.
AgesOptions ParseAgesOptions(const std::vector<std::string>& args);

// Writes the CSV to the output file or standard output; notes on standard
// error. Returns 0, or 2 for an input that cannot be taken (the message
// names the file, the line and the column); a file that cannot be read or
// written is thrown for main to report.
int RunAges(const AgesOptions& options);

}  // namespace lumbo::cli

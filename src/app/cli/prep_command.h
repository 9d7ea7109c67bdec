#pragma once
// "lumbo-cli prep": trend removal, the Taner filter and standardisation of
// one series file, as the desktop program's Process does to a loaded series.
#include <optional>
#include <string>
#include <vector>

namespace lumbo::cli {

struct PrepOptions {
    std::string inputFile;
    bool detrend = false;
    bool taner = false;
    // "LF", "HF" and "Roll" as typed; the filter receives 10 raised to Roll.
    std::string lf, hf, roll;
    std::optional<std::string> outputFile;  // standard output without one
};

// Parses the words after "prep"; throws UsageError on a bad command line.
PrepOptions ParsePrepOptions(const std::vector<std::string>& args);

// Reads, processes and writes the series; returns the process exit status.
// Errors that end the command are thrown for main to report.
int RunPrep(const PrepOptions& options);

// Two columns, position and value, 17 significant digits, LF line ends.
std::string FormatSeries(const std::vector<double>& positions, const std::vector<double>& values);

}  // namespace lumbo::cli

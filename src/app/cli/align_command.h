#pragma once
// "lumbo-cli align": the four-argument headless run, made scriptable.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli/series_prep.h"
#include "app/cli/settings_options.h"
#include "core/working_state.h"
#include "io/output_over_input.h"

namespace lumbo::cli {

struct AlignOptions {
    std::string dataFile, targetFile, timeModelFile;
    // A project file opened in place of the three files above.
    std::optional<std::string> projectFile;
    std::optional<std::string> paramsFile;
    std::string resultFile = "Lumbo_Result.txt";
    std::optional<std::string> saveParamsFile;
    std::optional<std::string> saveProjectFile;
    bool all = false;
    std::optional<int> subModel;
    // The settings options, over what the files put into the settings.
    SettingsOptions settings;
    // Preprocessing of the data (0) and the target (1), applied as "Process"
    // after the time model and parameter file are read: "Remove Linear
    // Trend", "Taner Filter" and the "LF", "HF" and "Roll" texts.
    SeriesPrep preprocess[2];
    // Quality: flip a series' sign before preprocessing; every sub-model's
    // rates from its own mean rate; warnings as exit status 3; a CSV report.
    bool invert[2] = {false, false};
    bool strict = false;
    std::optional<std::string> reportFile;
};

// Parses the words after "align"; throws UsageError on a bad command line,
// InputError on a setting that is not a number.
AlignOptions ParseAlignOptions(const std::vector<std::string>& args);

// Runs the alignment; returns the process exit status. Errors that end the
// command (a bad file, a write error) are thrown for main to report.
int RunAlign(const AlignOptions& options);

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Before any work: a UsageError when an output names one of the inputs or
// two outputs name one file (io/output_over_input.h); then the FileError a
// save of any output would end with (a missing folder, a read-only file, a
// loop of links: io/atomic_file.h CannotWrite), before it is computed.
void CheckOutputs(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs);

}  // namespace lumbo::cli

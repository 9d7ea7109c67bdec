#pragma once
// What "lumbo-cli check" and "lumbo-cli sweep" share: the three files, the
// options that condition the series before any run, the time axis' unit
// for the reports and the number of worker threads, and the loading of all
// of it into a model snapshot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/series_prep.h"
#include "app/cli/settings_options.h"
#include "quality/model_snapshot.h"

namespace lumbo::cli {

struct ModelInputs {
    std::string dataFile, targetFile, timeModelFile;
    SettingsOptions settings;  // --interval among them applies to the loading
    bool invert[2] = {false, false};      // data, target
    SeriesPrep preprocess[2];
    std::string unit = "kyr";  // the target axis' unit, for the reports
    int32_t workers = 0;       // 0: every core
};


// Takes args[i] (and its values) when it is one of the model options
// (--invert, --detrend, --taner, --unit, --workers) or a settings option,
// and returns true; false for any other word. Throws UsageError for a bad
// value, InputError for a setting that is not a number.
bool TakeModelOption(const std::vector<std::string>& args, size_t& i, ModelInputs& inputs);

// Sets the three files from the words that are not options; UsageError
// unless there are exactly three.
void TakeModelFiles(const std::vector<std::string>& positional, const std::string& command, ModelInputs& inputs);

// Reads the files and conditions the series as "lumbo-cli align" does
// (inversion, then trend removal and the filter). Messages go to standard
// error; nothing when a step was refused. File errors are thrown.
std::optional<ModelSnapshot> LoadModel(const ModelInputs& inputs);

}  // namespace lumbo::cli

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
#include "quality/model_snapshot.h"
#include "quality/rate_band.h"

namespace lumbo::cli {

struct ModelInputs {
    std::string dataFile, targetFile, timeModelFile;
    std::optional<std::string> interval;  // "Data resampling interval"
    bool invert[2] = {false, false};      // data, target
    SeriesPrep preprocess[2];
    std::string unit = "kyr";  // the target axis' unit, for the reports
    int32_t workers = 0;       // 0: every core
};


// "--rate-band LO HI" at args[i]: two numbers with 0 < LO < HI, relative to
// each sub-model's own mean rate; UsageError otherwise.
RateBand TakeRateBand(const std::vector<std::string>& args, size_t& i);

// Takes args[i] (and its values) when it is one of the model options
// (--interval, --invert, --detrend, --taner, --unit, --workers) and returns
// true; false for any other word. Throws UsageError for a bad value.
bool TakeModelOption(const std::vector<std::string>& args, size_t& i, ModelInputs& inputs);

// Sets the three files from the words that are not options; UsageError
// unless there are exactly three.
void TakeModelFiles(const std::vector<std::string>& positional, const std::string& command, ModelInputs& inputs);

// Reads the files and conditions the series as "lumbo-cli align" does
// (inversion, then trend removal and the filter). Messages go to standard
// error; nothing when a step was refused. File errors are thrown.
std::optional<ModelSnapshot> LoadModel(const ModelInputs& inputs);

}  // namespace lumbo::cli

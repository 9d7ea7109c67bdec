#pragma once
// The columns to take from the three input files when they are tables as
// archives hand them out (--data-columns X,Y, --target-columns X,Y,
// --tmodel-columns X,Y): such a file is read through the table import, the
// others through the plain two-column readers.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"
#include "io/imported_series_load.h"
#include "quality/model_loading.h"

namespace lumbo::cli {

struct InputColumns {
    std::optional<SeriesImportRequest> data, target, timeModel;
    bool Any() const { return data || target || timeModel; }
};

// Takes args[i] and its value when it is one of the three options and
// returns true; false, with i unchanged, for any other word. UsageError for
// a value that is not two columns X,Y, or an option given twice.
bool TakeInputColumnsOption(const std::vector<std::string>& args, size_t& i, InputColumns& columns);

// Reads and loads the file in its role: through the table import when
// columns were given for that role (its notes on standard error), through
// the plain reader otherwise. Returns what the readers return.
bool ReadInputSeries(WorkingState& state, View& view, SeriesRole role, const std::string& fileName,
                     const InputColumns& columns);

// The three files as the engine's model loading takes them: through the
// table import where columns were given for that role (its notes printed on
// standard error by PrintImportNotes), through the plain readers otherwise.
ModelSources FileSources(const std::string& dataFile, const std::string& targetFile, const std::string& timeModelFile,
                         const InputColumns& columns);

}  // namespace lumbo::cli

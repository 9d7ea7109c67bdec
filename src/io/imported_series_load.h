#pragma once
// Loading an imported table as the data, the target or the time model,
// exactly as the two-column readers load a file: the same checks, the same
// messages for what they refuse, the same effects on the working state.
#include <string>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"
#include "io/table_import.h"

namespace lumbo {

enum class SeriesRole { Data, Target, TimeModel };

// "data", "target", "time model".
std::string RoleName(SeriesRole role);

// Loads a series already imported from `fileName`.
bool LoadImportedSeries(WorkingState& state, View& view, SeriesRole role, ImportedSeries imported,
                        const std::string& fileName);

// Imports the file and loads it. Returns false where the readers do: a file
// that cannot be opened or read (the "File handling error" line on the
// console), "Wrong data sampling!", a time model before data and target
// ("Import Data and Target first!", before the file is read). Throws
// InputError for a table that cannot be read and for what the loaders
// refuse. `notes` receives the import's notes once the table is read.
bool ImportAndLoadSeries(WorkingState& state, View& view, SeriesRole role, const std::string& fileName,
                         const SeriesImportRequest& request, std::vector<std::string>& notes);

}  // namespace lumbo

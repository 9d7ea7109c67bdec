/*
 * Connects table import to the series loaders. LoadImportedSeries hands an already imported series
 * to the loader of its role. ImportAndLoadSeries first checks the time-model precondition, then
 * imports, hands back the notes and loads.
 */
#include "io/imported_series_load.h"

#include <utility>

#include "core/errors.h"
#include "core/series_readers.h"
#include "core/time_model.h"

namespace lumbo {

// Any role other than Data and Target falls to "time model".
std::string RoleName(SeriesRole role) {
    switch (role) {
        case SeriesRole::Data: return "data";
        case SeriesRole::Target: return "target";
        default: return "time model";
    }
}

bool LoadImportedSeries(WorkingState& state, View& view, SeriesRole role, ImportedSeries imported,
                        const std::string& fileName) {
    switch (role) {
        case SeriesRole::Data: return LoadDataSeries(state, view, std::move(imported.series), fileName);
        case SeriesRole::Target: return LoadTargetSeries(state, view, std::move(imported.series), fileName);
        default: return LoadTimeModelSeries(state, view, std::move(imported.series), fileName);
    }
}

bool ImportAndLoadSeries(WorkingState& state, View& view, SeriesRole role, const std::string& fileName,
                         const SeriesImportRequest& request, std::vector<std::string>& notes) {
    // Checked before the file is opened, so a refused time model reads nothing.
    if (role == SeriesRole::TimeModel && (!state.DataLoaded() || !state.TargetLoaded())) {
        view.ShowMessage("Import Data and Target first!");
        return false;
    }
    ImportedSeries imported;
    try {
        imported = ImportSeries(fileName, request);
    } catch (const FileError& e) {
        view.WriteConsoleLine(FileHandlingErrorLine(e.what()));
        return false;
    }
    // Notes are set before loading, so the caller has them even when the loader returns false or
    // throws.
    notes = imported.notes;
    return LoadImportedSeries(state, view, role, std::move(imported), fileName);
}

}  // namespace lumbo

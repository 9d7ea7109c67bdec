/*
 * Sends each of the three input series through the table import when a column option was given for
 * its role, and through the plain readers otherwise. TakeInputColumnsOption fills an InputColumns
 * while the command line is parsed. ReadInputSeries and FileSources then read it when the model is
 * loaded.
 */
#include "app/cli/input_columns.h"

#include "app/cli/align_command.h"
#include "app/cli/import_command.h"
#include "core/series_readers.h"
#include "core/time_model.h"

namespace lumbo::cli {

bool TakeInputColumnsOption(const std::vector<std::string>& args, size_t& i, InputColumns& columns) {
    const std::string& a = args[i];
    // Points at the optional for the matching option, or is null for any other word, which leaves
    // i untouched.
    std::optional<SeriesImportRequest>* slot = a == "--data-columns"     ? &columns.data
                                               : a == "--target-columns" ? &columns.target
                                               : a == "--tmodel-columns" ? &columns.timeModel
                                                                         : nullptr;
    if (!slot) return false;
    // A filled optional means the option was already given.
    if (*slot) throw UsageError(a + " given twice");
    SeriesImportRequest request;
    TakeColumnPair(args, i, request);
    *slot = request;
    return true;
}

bool ReadInputSeries(WorkingState& state, View& view, SeriesRole role, const std::string& fileName,
                     const InputColumns& columns) {
    const std::optional<SeriesImportRequest>& request = role == SeriesRole::Data     ? columns.data
                                                        : role == SeriesRole::Target ? columns.target
                                                                                     : columns.timeModel;
    if (!request) {
        switch (role) {
            case SeriesRole::Data: return ReadData(state, view, fileName);
            case SeriesRole::Target: return ReadTarget(state, view, fileName);
            // The default branch takes TimeModel and any role other than Data and Target.
            default: return ReadTimeModel(state, view, fileName);
        }
    }
    std::vector<std::string> notes;
    struct PrintNotes {
        const std::string& file;
        std::vector<std::string>& notes;
        ~PrintNotes() { PrintImportNotes(file, notes); }
    } print{fileName, notes};
    return ImportAndLoadSeries(state, view, role, fileName, *request, notes);
}

ModelSources FileSources(const std::string& dataFile, const std::string& targetFile, const std::string& timeModelFile,
                         const InputColumns& columns) {
    ModelSources sources;
    // The file name fills both the first and the last field of each source; the import request is
    // the role's optional, empty when no columns were given.
    sources.data = SeriesSource{dataFile, columns.data, {}, dataFile};
    sources.target = SeriesSource{targetFile, columns.target, {}, targetFile};
    sources.timeModel = SeriesSource{timeModelFile, columns.timeModel, {}, timeModelFile};
    return sources;
}

}  // namespace lumbo::cli

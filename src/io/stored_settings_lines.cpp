/*
 * Builds header lines from a stored parameter file, a project, or both. Each given file is
 * decoded, then a line naming it with its current sub-model and data resampling interval is added,
 * followed by its sub-models' settings lines. The parameter file's lines come first, and only the
 * project passes tie depths and times to SettingsLines.
 */
#include "io/stored_settings_lines.h"

#include "core/memory_view.h"
#include "core/numbers.h"
#include "io/binary_stream.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/provenance.h"

namespace lumbo {

std::vector<std::string> StoredSettingsLines(const std::optional<std::string>& paramsFile,
                                             const std::optional<std::string>& projectFile) {
    std::vector<std::string> lines;
    if (paramsFile) {
        InputFile file(*paramsFile);
        ByteReader in(file);
        const ParamFileContent params = DecodeParams(in, std::nullopt);
        lines.push_back(FileLine("params", *paramsFile,
                                 "current sub-model " + std::to_string(params.currentSubModel) +
                                     ", Data resampling interval " + FormatGeneral(params.dataStep)));
        // Empty tie lists are passed here, so these settings lines carry no tie points.
        for (const std::string& line : SettingsLines(params.subModelSettings, {}, {})) lines.push_back(line);
    }
    if (projectFile) {
        WorkingState state;
        InitialiseWorkingState(state);
        MemoryView view;
        // OpenProject fills the freshly initialised state from the file; the view is not used
        // after this call.
        OpenProject(state, view, *projectFile);
        lines.push_back(FileLine("project", *projectFile,
                                 "current sub-model " + std::to_string(state.currentSubModel) +
                                     ", Data resampling interval " + FormatGeneral(state.dataStep)));
        for (const std::string& line : SettingsLines(state.subModelSettings, state.tieDepths, state.tieTimes)) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace lumbo

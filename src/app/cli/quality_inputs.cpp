/*
 * Holds what check and sweep share. TakeModelOption lets their parsers offer each word first to
 * the preprocessing and settings parsers and then to the model options. TakeModelFiles fixes the
 * three positional files. LoadModel turns the gathered ModelInputs into a ModelSnapshot: it builds
 * a fresh WorkingState and console view, copies the column, interval, inversion and preprocessing
 * choices into the file sources, and runs the engine's loader. It returns nothing when the loading
 * or a preprocessing step was refused.
 */
#include "app/cli/quality_inputs.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/input_columns.h"
#include "app/cli/diagnostics_report.h"
#include "app/cli/import_command.h"
#include "app/console_view.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::cli {

bool TakeModelOption(const std::vector<std::string>& args, size_t& i, ModelInputs& inputs) {
    // Series preprocessing words are tried before settings words; either parser consumes the
    // values it takes and reports true.
    if (TakeSeriesPrep(args, i, inputs.preprocess) || TakeSettingsOption(args, i, inputs.settings)) return true;
    const std::string& a = args[i];
    if (a == "--invert") {
        // TakeSeries maps "data" to 0 and "target" to 1; giving the same --invert twice only sets
        // the flag again.
        inputs.invert[TakeSeries(args, i)] = true;
    } else if (a == "--unit") {
        inputs.unit = TakeValue(args, i);
    } else if (a == "--workers") {
        const std::string text = TakeValue(args, i);
        const auto n = ParseInt32(text);
        // A non-number, 0 or 257 is refused. The default 0, meaning every core, can only come from
        // leaving the option out.
        if (!n || *n < 1 || *n > 256) throw UsageError("--workers needs a whole number from 1 to 256, not \"" + text + "\"");
        inputs.workers = *n;
    } else {
        return false;
    }
    return true;
}

void TakeModelFiles(const std::vector<std::string>& positional, const std::string& command, ModelInputs& inputs) {
    // Order matters: the first word is the data, the second the target and the third the time
    // model.
    if (positional.size() != 3) {
        throw UsageError(command + " takes three files: DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                         " given)");
    }
    inputs.dataFile = positional[0];
    inputs.targetFile = positional[1];
    inputs.timeModelFile = positional[2];
}

std::optional<ModelSnapshot> LoadModel(const ModelInputs& inputs) {
    // Each call starts from a newly initialised state and view, so loads do not share state.
    WorkingState state;
    InitialiseWorkingState(state);
    ConsoleView view;
    ModelSources sources = FileSources(inputs.dataFile, inputs.targetFile, inputs.timeModelFile, inputs.settings.columns);
    sources.intervalText = inputs.settings.intervalText;
    // Index 0 is the data series and 1 the target, matching TakeSeries.
    for (int series = 0; series < 2; ++series) {
        sources.invert[series] = inputs.invert[series];
        sources.steps[series] = inputs.preprocess[series];
    }
    // The leading :: reaches the engine's LoadModel, which this function of the same name in
    // lumbo::cli would otherwise hide.
    const ModelLoad load = ::lumbo::LoadModel(state, view, sources, LoadPurpose::Quality, PrintImportNotes);
    if (!load.loaded) return std::nullopt;
    // A non-negative value names the series whose preprocessing was refused.
    if (load.refusedSeries >= 0) {
        std::cerr << "Preprocessing of the " << PrepSeriesName(load.refusedSeries) << " refused.\n";
        return std::nullopt;
    }
    PrintModelWarning(state, std::cerr);
    return TakeSnapshot(state, view);
}

}  // namespace lumbo::cli

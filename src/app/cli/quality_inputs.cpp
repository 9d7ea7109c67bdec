#include "app/cli/quality_inputs.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/input_columns.h"
#include "app/cli/diagnostics_report.h"
#include "app/console_view.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::cli {

bool TakeModelOption(const std::vector<std::string>& args, size_t& i, ModelInputs& inputs) {
    if (TakeSeriesPrep(args, i, inputs.preprocess) || TakeSettingsOption(args, i, inputs.settings)) return true;
    const std::string& a = args[i];
    if (a == "--invert") {
        inputs.invert[TakeSeries(args, i)] = true;
    } else if (a == "--unit") {
        inputs.unit = TakeValue(args, i);
    } else if (a == "--workers") {
        const std::string text = TakeValue(args, i);
        const auto n = ParseInt32(text);
        if (!n || *n < 1 || *n > 256) throw UsageError("--workers needs a whole number from 1 to 256, not \"" + text + "\"");
        inputs.workers = *n;
    } else {
        return false;
    }
    return true;
}

void TakeModelFiles(const std::vector<std::string>& positional, const std::string& command, ModelInputs& inputs) {
    if (positional.size() != 3) {
        throw UsageError(command + " takes three files: DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                         " given)");
    }
    inputs.dataFile = positional[0];
    inputs.targetFile = positional[1];
    inputs.timeModelFile = positional[2];
}

std::optional<ModelSnapshot> LoadModel(const ModelInputs& inputs) {
    WorkingState state;
    InitialiseWorkingState(state);
    ConsoleView view;
    const InputColumns& columns = inputs.settings.columns;
    if (!ReadInputSeries(state, view, SeriesRole::Data, inputs.dataFile, columns)) return std::nullopt;
    if (inputs.settings.intervalText) view.SetText(Control::DataInterval, *inputs.settings.intervalText);
    if (!ReadInputSeries(state, view, SeriesRole::Target, inputs.targetFile, columns)) return std::nullopt;
    if (!ReadInputSeries(state, view, SeriesRole::TimeModel, inputs.timeModelFile, columns)) return std::nullopt;
    for (int series = 0; series < 2; ++series) {
        if (!inputs.invert[series]) continue;
        view.SetSelectedIndex(Control::SeriesChoice, series);
        InvertSeries(state, view);
    }
    for (int series = 0; series < 2; ++series) {
        const SeriesPrep& p = inputs.preprocess[series];
        if (!p.detrend && !p.taner) continue;
        if (!ApplySeriesPrep(state, view, series, p)) {
            std::cerr << "Preprocessing of the " << (series == 0 ? "data" : "target") << " refused.\n";
            return std::nullopt;
        }
    }
    PrintModelWarning(state, std::cerr);
    return TakeSnapshot(state, view);
}

}  // namespace lumbo::cli

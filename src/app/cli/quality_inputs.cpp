#include "app/cli/quality_inputs.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/console_view.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::cli {

std::string TakeOptionValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) throw UsageError("option " + args[i] + " needs a value");
    const std::string& value = args[i + 1];
    if (value.size() > 2 && value[0] == '-' && value[1] == '-') {
        throw UsageError("option " + args[i] + " needs a value, not the option " + value);
    }
    return args[++i];
}

RateBand TakeRateBand(const std::vector<std::string>& args, size_t& i) {
    if (i + 2 >= args.size()) throw UsageError("--rate-band needs two values: LO HI");
    const auto lo = ParseDecimal(args[i + 1]), hi = ParseDecimal(args[i + 2]);
    if (!lo || !hi || !(*lo > 0) || !(*hi > *lo)) {
        throw UsageError("--rate-band needs two numbers with 0 < LO < HI, not \"" + args[i + 1] + "\" \"" +
                         args[i + 2] + "\"");
    }
    i += 2;
    return RateBand{static_cast<double>(*lo), static_cast<double>(*hi), false};
}

namespace {

int TakeSeries(const std::vector<std::string>& args, size_t& i) {
    const std::string option = args[i];
    const std::string series = TakeOptionValue(args, i);
    if (series == "data") return 0;
    if (series == "target") return 1;
    throw UsageError(option + " takes data or target, not \"" + series + "\"");
}

}  // namespace

bool TakeModelOption(const std::vector<std::string>& args, size_t& i, ModelInputs& inputs) {
    const std::string& a = args[i];
    if (a == "--interval") {
        inputs.interval = TakeOptionValue(args, i);
    } else if (a == "--invert") {
        inputs.invert[TakeSeries(args, i)] = true;
    } else if (a == "--detrend") {
        inputs.preprocess[TakeSeries(args, i)].detrend = true;
    } else if (a == "--taner") {
        ModelInputs::SeriesPrep& p = inputs.preprocess[TakeSeries(args, i)];
        if (i + 3 >= args.size()) throw UsageError("--taner needs three values after the series: LF HF ROLL");
        p.taner = true;
        p.lf = args[++i];
        p.hf = args[++i];
        p.roll = args[++i];
    } else if (a == "--unit") {
        inputs.unit = TakeOptionValue(args, i);
    } else if (a == "--workers") {
        const std::string text = TakeOptionValue(args, i);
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
    if (!ReadData(state, view, inputs.dataFile)) return std::nullopt;
    if (inputs.interval) view.SetText(Control::Edit3, *inputs.interval);
    if (!ReadTarget(state, view, inputs.targetFile)) return std::nullopt;
    if (!ReadTM(state, view, inputs.timeModelFile)) return std::nullopt;
    for (int series = 0; series < 2; ++series) {
        if (!inputs.invert[series]) continue;
        view.SetSelectedIndex(Control::ComboBox4, series);
        InvertSeries(state, view);
    }
    for (int series = 0; series < 2; ++series) {
        const ModelInputs::SeriesPrep& p = inputs.preprocess[series];
        if (!p.detrend && !p.taner) continue;
        view.SetSelectedIndex(Control::ComboBox4, series);
        view.SetChecked(Control::CheckBox2, p.detrend);
        view.SetChecked(Control::CheckBox3, p.taner);
        if (p.taner) {
            view.SetText(Control::LabeledEdit1, p.lf);
            view.SetText(Control::LabeledEdit2, p.hf);
            view.SetText(Control::LabeledEdit3, p.roll);
        }
        if (!Process(state, view)) {
            std::cerr << "Preprocessing of the " << (series == 0 ? "data" : "target") << " refused.\n";
            return std::nullopt;
        }
    }
    return TakeSnapshot(state, view);
}

}  // namespace lumbo::cli

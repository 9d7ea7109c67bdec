#include "app/cli/align_command.h"

#include <filesystem>
#include <iostream>
#include <new>

#include "align/run_alignment.h"
#include "app/cli/arguments.h"
#include "app/cli/diagnostics_report.h"
#include "app/cli/quality_inputs.h"
#include "app/console_view.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "core/working_state.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "prep/preprocessing.h"
#include "quality/rate_band.h"
#include "quality/run_diagnostics.h"

namespace lumbo::cli {
namespace {

int TakeInt(const std::vector<std::string>& args, size_t& i) {
    const std::string option = args[i];
    const std::string text = TakeValue(args, i);
    const auto value = ParseInt32(text);
    if (!value) throw UsageError("option " + option + " needs a whole number, not \"" + text + "\"");
    return *value;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

class AlignRun {
public:
    explicit AlignRun(const AlignOptions& options) : options_(options) {
        InitialiseWorkingState(state_);
        state_.matrixMode = options.matrices;
    }

    int Execute();

private:
    bool LoadInputs();
    // Runs Process for each series that has preprocessing asked for; false
    // when it was refused with a message.
    bool Preprocess();
    void ApplyOverrides();
    // Runs the current sub-model; true when it completed.
    bool RunCurrent(const std::string& label);
    // Makes sub-model k current and runs it, reporting a refusal by its
    // number; true when it completed.
    bool AlignSubModel(int32_t k);
    void WriteOutputs();

    const AlignOptions& options_;
    WorkingState state_;
    ConsoleView view_;
    std::vector<RunDiagnostics> diagnostics_;
};

bool AlignRun::LoadInputs() {
    if (options_.projectFile) {
        // Opened as the desktop's "Open" opens it, refused as it refuses it.
        OpenProject(state_, view_, *options_.projectFile);
        // Aligning goes on where the project stopped: its current sub-model
        // with that sub-model's own stored settings.
        ShowSettingsRecord(state_, view_, state_.subModelSettings[state_.currentSubModel - 1]);
    } else {
        if (!ReadData(state_, view_, options_.dataFile)) return false;
        // The interval asked for applies to the first resampling already.
        if (options_.interval) view_.SetText(Control::DataInterval, *options_.interval);
        if (!ReadTarget(state_, view_, options_.targetFile)) return false;
        if (!ReadTimeModel(state_, view_, options_.timeModelFile)) return false;
    }
    if (options_.paramsFile) ReadParams(state_, view_, *options_.paramsFile);
    return true;
}

bool AlignRun::Preprocess() {
    static const char* const kNames[] = {"data", "target"};
    for (int series = 0; series < 2; ++series) {
        if (options_.invert[series]) {
            if (options_.interval) view_.SetText(Control::DataInterval, *options_.interval);
            view_.SetSelectedIndex(Control::SeriesChoice, series);
            InvertSeries(state_, view_);
        }
    }
    if (options_.rateBand) SetRateBand(state_, view_, *options_.rateBand);
    for (int series = 0; series < 2; ++series) {
        const SeriesPrep& p = options_.preprocess[series];
        if (!p.detrend && !p.taner) continue;
        // Process ends by resampling the current sub-model at this interval.
        if (options_.interval) view_.SetText(Control::DataInterval, *options_.interval);
        if (!ApplySeriesPrep(state_, view_, series, p)) {
            std::cerr << "Preprocessing of the " << kNames[series] << " refused; nothing written.\n";
            return false;
        }
    }
    return true;
}

void AlignRun::ApplyOverrides() {
    if (options_.interval) view_.SetText(Control::DataInterval, *options_.interval);
    if (options_.minRate) view_.SetText(Control::MinRate, *options_.minRate);
    if (options_.maxRate) view_.SetText(Control::MaxRate, *options_.maxRate);
    if (options_.window) view_.SetText(Control::WindowLength, *options_.window);
    if (options_.elasticity) view_.SetText(Control::Elasticity, *options_.elasticity);
    if (options_.method) SelectCostMethod(state_, view_, *options_.method);
    if (options_.hiatuses) view_.SetChecked(Control::AllowHiatuses, *options_.hiatuses);
}

bool AlignRun::RunCurrent(const std::string& label) {
    view_.TakeMessages();
    RunOutcome outcome;
    try {
        outcome = RunAlignment(state_, view_);
    } catch (const LumboError& e) {
        view_.FinishProgress();
        std::cerr << label << "not aligned: " << e.what() << '\n';
        return false;
    } catch (const std::bad_alloc&) {
        view_.FinishProgress();
        std::cerr << label << "not aligned: out of memory\n";
        return false;
    }
    view_.FinishProgress();
    if (outcome == RunOutcome::Completed) {
        diagnostics_.push_back(DiagnoseRun(state_));
        PrintDiagnostics(diagnostics_.back(), std::cerr);
        return true;
    }
    if (!label.empty()) {
        for (const std::string& message : view_.TakeMessages()) {
            std::cerr << label << "not aligned: " << message << '\n';
        }
    }
    return false;
}

bool AlignRun::AlignSubModel(int32_t k) {
    const std::string label = "Sub-model " + std::to_string(k) + " ";
    try {
        ApplyOverrides();
        SelectSubModel(state_, view_, k);
    } catch (const LumboError& e) {
        std::cerr << label << "not aligned: " << e.what() << '\n';
        return false;
    }
    ApplyOverrides();
    return RunCurrent(label);
}

void AlignRun::WriteOutputs() {
    SaveResult(state_, options_.resultFile);
    std::cout << "Result written to " << Absolute(options_.resultFile) << '\n';
    if (options_.saveParamsFile) {
        SaveParams(state_, *options_.saveParamsFile);
        std::cout << "Parameters written to " << Absolute(*options_.saveParamsFile) << '\n';
    }
    if (options_.saveProjectFile) {
        SaveProject(state_, view_, *options_.saveProjectFile);
        std::cout << "Project written to " << Absolute(*options_.saveProjectFile) << '\n';
    }
    if (options_.reportFile) {
        WriteDiagnosticsReport(*options_.reportFile, diagnostics_);
        std::cout << "Diagnostics written to " << Absolute(*options_.reportFile) << '\n';
    }
}

int AlignRun::Execute() {
    if (!LoadInputs()) return 1;
    if (!Preprocess()) return 1;
    if (!options_.all) {
        if (options_.subModel) {
            if (*options_.subModel > state_.tiePointCount - 1) {
                throw UsageError("--submodel " + std::to_string(*options_.subModel) + ": the time model has " +
                                 std::to_string(state_.tiePointCount - 1) + " sub-model(s)");
            }
            ApplyOverrides();
            SelectSubModel(state_, view_, *options_.subModel);
        }
        ApplyOverrides();
        if (!RunCurrent("")) return 1;
        WriteOutputs();
        return StrictStatus(options_.strict, diagnostics_);
    }

    int failures = 0, completed = 0;
    const int32_t subModels = state_.tiePointCount - 1;
    for (int32_t k = 1; k <= subModels; ++k) {
        std::cerr << "Sub-model " << k << " of " << subModels << '\n';
        if (AlignSubModel(k)) {
            ++completed;
        } else {
            ++failures;
        }
    }
    if (completed == 0) {
        std::cerr << "No sub-model was aligned; nothing written.\n";
        return 1;
    }
    WriteOutputs();
    if (failures > 0) {
        std::cerr << failures << " of " << subModels
                  << " sub-model(s) were not aligned; their rows keep the tie points' linear mapping.\n";
        return 1;
    }
    return StrictStatus(options_.strict, diagnostics_);
}

}  // namespace

AlignOptions ParseAlignOptions(const std::vector<std::string>& args) {
    AlignOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (TakeSeriesPrep(args, i, options.preprocess)) continue;
        const std::string& a = args[i];
        if (a == "--params") options.paramsFile = TakeValue(args, i);
        else if (a == "-o" || a == "--output") options.resultFile = TakeValue(args, i);
        else if (a == "--save-params") options.saveParamsFile = TakeValue(args, i);
        else if (a == "--save-project") options.saveProjectFile = TakeValue(args, i);
        else if (a == "--all") options.all = true;
        else if (a == "--project") options.projectFile = TakeValue(args, i);
        else if (a == "--submodel") {
            options.subModel = TakeInt(args, i);
            if (*options.subModel < 1) {
                throw UsageError("--submodel counts from 1, not " + std::to_string(*options.subModel));
            }
        }
        else if (a == "--interval") options.interval = TakeValue(args, i);
        else if (a == "--min-rate") options.minRate = TakeValue(args, i);
        else if (a == "--max-rate") options.maxRate = TakeValue(args, i);
        else if (a == "--window") options.window = TakeValue(args, i);
        else if (a == "--elasticity") options.elasticity = TakeValue(args, i);
        else if (a == "--hiatuses") options.hiatuses = true;
        else if (a == "--matrices") {
            const std::string m = TakeValue(args, i);
            if (m == "auto") options.matrices = MatrixMode::Auto;
            else if (m == "full") options.matrices = MatrixMode::Full;
            else if (m == "lean") options.matrices = MatrixMode::Lean;
            else throw UsageError("--matrices takes full, lean or auto, not \"" + m + "\"");
        }
        else if (a == "--no-hiatuses") options.hiatuses = false;
        else if (a == "--invert") options.invert[TakeSeries(args, i)] = true;
        else if (a == "--strict") options.strict = true;
        else if (a == "--report") options.reportFile = TakeValue(args, i);
        else if (a == "--rate-band") options.rateBand = TakeRateBand(args, i);
        else if (a == "--method") {
            const std::string m = TakeValue(args, i);
            if (m == "euclide" || m == "Euclide") options.method = 0;
            else if (m == "correlation" || m == "Correlation") options.method = 1;
            else throw UsageError("--method takes euclide or correlation, not \"" + m + "\"");
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (options.all && options.subModel) throw UsageError("--all and --submodel cannot be combined");
    if (options.rateBand && (options.minRate || options.maxRate)) {
        throw UsageError("--rate-band cannot be combined with --min-rate or --max-rate");
    }
    if (options.projectFile) {
        if (!positional.empty()) {
            throw UsageError("--project takes the place of DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                             " file(s) given besides it)");
        }
        return options;
    }
    if (positional.size() != 3) {
        throw UsageError("align takes three files: DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                         " given)");
    }
    options.dataFile = positional[0];
    options.targetFile = positional[1];
    options.timeModelFile = positional[2];
    return options;
}

int RunAlign(const AlignOptions& options) {
    AlignRun run(options);
    return run.Execute();
}

}  // namespace lumbo::cli

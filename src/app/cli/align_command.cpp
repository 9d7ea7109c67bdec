/*
 * Implements the align command. Options are parsed, outputs are checked against the inputs and
 * each other, and then AlignRun drives either one alignment or one per sub-model. AlignRun keeps
 * the working state and console view for the whole command. Loading must succeed before any run,
 * each completed run appends a diagnostics entry, and WriteOutputs saves the result and the
 * optional parameters, project and report as one set, only once at least one run has completed.
 * Failed runs give status 1; otherwise StrictStatus decides the exit status from the diagnostics
 * and the model warning.
 */
#include "app/cli/align_command.h"

#include <filesystem>
#include <iostream>
#include <new>

#include "align/run_alignment.h"
#include "app/cli/arguments.h"
#include "app/cli/diagnostics_report.h"
#include "app/cli/import_command.h"
#include "app/cli/input_columns.h"
#include "app/console_view.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "core/working_state.h"
#include "io/atomic_file.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "prep/preprocessing.h"
#include "quality/rate_band.h"
#include "quality/run_from_controls.h"
#include "quality/run_diagnostics.h"

namespace lumbo::cli {
namespace {

// If ParseInt32 yields no value, the usage error quotes both the option and the text it was given.
int TakeInt(const std::vector<std::string>& args, size_t& i) {
    const std::string option = args[i];
    const std::string text = TakeValue(args, i);
    const auto value = ParseInt32(text);
    if (!value) throw UsageError("option " + option + " needs a whole number, not \"" + text + "\"");
    return *value;
}

// Falls back to the path as given when no absolute path can be formed, so a confirmation line can
// still be printed. lexically_normal removes "." and ".." parts without touching the filesystem.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// One command's run. Loading, sub-model selection, each run and the output encoders all share
// state_, so each step sees the changes of the steps before it. options_ is held by reference, so
// the options must outlive the object, as they do in RunAlign.
class AlignRun {
public:
    explicit AlignRun(const AlignOptions& options) : options_(options) {
        InitialiseWorkingState(state_);
    }

    int Execute();

private:
    // The files or the project, the parameter file, the interval, the
    // inversions, the rate band and the preprocessing; false when a step was
    // refused with a message.
    bool LoadInputs();
    // Runs the current sub-model; true when it completed.
    bool RunCurrent(const std::string& label);
    // Makes sub-model k current and runs it, reporting a refusal by its
    // number; true when it completed.
    bool AlignSubModel(int32_t k);
    void WriteOutputs();

    const AlignOptions& options_;
    WorkingState state_;
    ConsoleView view_;
    // Holds one entry per completed run, in run order. It feeds the report file and StrictStatus.
    std::vector<RunDiagnostics> diagnostics_;
    // Set once after loading from PrintModelWarning and passed to StrictStatus.
    bool modelWarned_ = false;
};

bool AlignRun::LoadInputs() {
    ModelSources sources;
    // With a project, sources keeps its defaults except for the fields set below.
    if (!options_.projectFile) {
        sources = FileSources(options_.dataFile, options_.targetFile, options_.timeModelFile, options_.settings.columns);
    }
    sources.project = options_.projectFile;
    sources.params = options_.paramsFile;
    sources.intervalText = options_.settings.intervalText;
    sources.band = options_.settings.overrides.band;
    sources.matrices = options_.settings.overrides.matrices.value_or(MatrixMode::Auto);
    // Index 0 is the data series and 1 the target series.
    for (int series = 0; series < 2; ++series) {
        sources.invert[series] = options_.invert[series];
        sources.steps[series] = options_.preprocess[series];
    }
    const ModelLoad load = LoadModel(state_, view_, sources, LoadPurpose::Align, PrintImportNotes);
    // A non-negative refusedSeries names the series whose preprocessing was refused; Ok() alone
    // decides the result.
    if (load.refusedSeries >= 0) {
        std::cerr << "Preprocessing of the " << PrepSeriesName(load.refusedSeries) << " refused; nothing written.\n";
    }
    return load.Ok();
}

bool AlignRun::RunCurrent(const std::string& label) {
    // Discards messages left over from earlier steps, so that only this run's messages are
    // reported below.
    view_.TakeMessages();
    RunOutcome outcome;
    try {
        // The settings the loaded files and the navigation put into the
        // controls, with the options over them.
        const RunSettings settings = options_.settings.overrides.Over(ReadRunSettings(state_, view_));
        const RunReport report = RunAlignment(state_, settings, view_);
        ShowRefusal(state_, view_, report);
        outcome = report.outcome;
    } catch (const LumboError& e) {
        // Progress is finished on every exit path: both error paths and the normal one.
        view_.FinishProgress();
        std::cerr << label << "not aligned: " << e.what() << '\n';
        return false;
    } catch (const std::bad_alloc&) {
        view_.FinishProgress();
        std::cerr << label << "not aligned: out of memory\n";
        return false;
    }
    view_.FinishProgress();
    // Only a completed run gets a diagnostics entry, which is printed to standard error at once.
    if (outcome == RunOutcome::Completed) {
        diagnostics_.push_back(DiagnoseRun(state_));
        PrintDiagnostics(diagnostics_.back(), std::cerr);
        return true;
    }
    // In the single run the label is empty and the pending messages are not printed here. Under
    // --all each message is prefixed with its sub-model.
    if (!label.empty()) {
        for (const std::string& message : view_.TakeMessages()) {
            std::cerr << label << "not aligned: " << message << '\n';
        }
    }
    return false;
}

bool AlignRun::AlignSubModel(int32_t k) {
    // The trailing space makes the messages read as "Sub-model 3 not aligned: ...".
    const std::string label = "Sub-model " + std::to_string(k) + " ";
    try {
        // A selection error fails only this sub-model, leaving the loop in Execute to continue.
        SelectSubModel(state_, view_, k);
    } catch (const LumboError& e) {
        std::cerr << label << "not aligned: " << e.what() << '\n';
        return false;
    }
    return RunCurrent(label);
}

void AlignRun::WriteOutputs() {
    // One set: every file new, or (on a failure or a signal) every one as it was.
    std::vector<FileBytes> files = {{options_.resultFile, ResultText(state_)}};
    std::vector<std::string> lines = {"Result written to " + Absolute(options_.resultFile)};
    if (options_.saveParamsFile) {
        files.push_back({*options_.saveParamsFile, ParamsBytes(state_)});
        lines.push_back("Parameters written to " + Absolute(*options_.saveParamsFile));
    }
    if (options_.saveProjectFile) {
        files.push_back({*options_.saveProjectFile, EncodeProject(state_)});
        lines.push_back("Project written to " + Absolute(*options_.saveProjectFile));
    }
    if (options_.reportFile) {
        files.push_back({*options_.reportFile, DiagnosticsReportText(diagnostics_)});
        lines.push_back("Diagnostics written to " + Absolute(*options_.reportFile));
    }
    WriteFilesAtomically(files);
    for (const std::string& line : lines) std::cout << line << '\n';
}

int AlignRun::Execute() {
    // A refused load exits with status 1 before any run, and nothing is written.
    if (!LoadInputs()) return 1;
    // Once, on the series as they go into the runs.
    modelWarned_ = PrintModelWarning(state_, std::cerr);
    if (!options_.all) {
        if (options_.subModel) {
            // Sub-models are numbered from 1 to tiePointCount - 1. For example, 4 tie points give
            // sub-models 1 to 3, so --submodel 4 is refused here; the bound can only be checked
            // after loading.
            if (*options_.subModel > state_.tiePointCount - 1) {
                throw UsageError("--submodel " + std::to_string(*options_.subModel) + ": the time model has " +
                                 std::to_string(state_.tiePointCount - 1) + " sub-model(s)");
            }
            // Unlike under --all, a selection error here is not caught and ends the command.
            SelectSubModel(state_, view_, *options_.subModel);
        }
        // A failed single run writes nothing and exits with status 1.
        if (!RunCurrent("")) return 1;
        WriteOutputs();
        return StrictStatus(options_.strict, diagnostics_, modelWarned_);
    }

    int failures = 0, completed = 0;
    const int32_t subModels = state_.tiePointCount - 1;
    // The sub-models run in turn on the same state, and a failure does not stop the rest.
    for (int32_t k = 1; k <= subModels; ++k) {
        std::cerr << "Sub-model " << k << " of " << subModels << '\n';
        if (AlignSubModel(k)) {
            ++completed;
        } else {
            ++failures;
        }
    }
    // Outputs are written only when at least one sub-model completed.
    if (completed == 0) {
        std::cerr << "No sub-model was aligned; nothing written.\n";
        return 1;
    }
    WriteOutputs();
    // A partial success still writes the outputs but exits with status 1, without consulting
    // StrictStatus.
    if (failures > 0) {
        std::cerr << failures << " of " << subModels
                  << " sub-model(s) were not aligned; their rows keep the tie points' linear mapping.\n";
        return 1;
    }
    return StrictStatus(options_.strict, diagnostics_, modelWarned_);
}

}  // namespace

// Only the first refusal found is thrown. Output paths left empty by unset options skip the
// writability check.
void CheckOutputs(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs) {
    std::string refusal = OutputOverInput(inputs, outputs);
    if (refusal.empty()) refusal = SharedOutput(outputs);
    if (!refusal.empty()) throw UsageError(refusal);
    for (const FileUse& output : outputs) {
        if (output.path.empty()) continue;
        const std::string problem = CannotWrite(output.path);
        if (!problem.empty()) throw FileError(problem);
    }
}

// Each word is offered first to the preprocessing parser and then to the settings parser, which
// consume it and its values when they recognise it. Only after that is it matched against align's
// own options.
AlignOptions ParseAlignOptions(const std::vector<std::string>& args) {
    AlignOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (TakeSeriesPrep(args, i, options.preprocess) || TakeSettingsOption(args, i, options.settings)) continue;
        const std::string& a = args[i];
        if (a == "--params") options.paramsFile = TakeValue(args, i);
        else if (a == "-o" || a == "--output") options.resultFile = TakeValue(args, i);
        else if (a == "--save-params") options.saveParamsFile = TakeValue(args, i);
        else if (a == "--save-project") options.saveProjectFile = TakeValue(args, i);
        else if (a == "--all") options.all = true;
        else if (a == "--project") options.projectFile = TakeValue(args, i);
        else if (a == "--submodel") {
            // Values below 1 are refused here. The upper bound depends on the loaded time model,
            // so it is checked in Execute.
            options.subModel = TakeInt(args, i);
            if (*options.subModel < 1) {
                throw UsageError("--submodel counts from 1, not " + std::to_string(*options.subModel));
            }
        }
        else if (a == "--invert") options.invert[TakeSeries(args, i)] = true;
        else if (a == "--strict") options.strict = true;
        else if (a == "--report") options.reportFile = TakeValue(args, i);
        else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // --all runs every sub-model, so naming one as well is contradictory.
    if (options.all && options.subModel) throw UsageError("--all and --submodel cannot be combined");
    CheckSettingsOptions(options.settings);
    // A project replaces the three positional files, so any positional word or column option is
    // refused alongside it.
    if (options.projectFile) {
        if (!positional.empty()) {
            throw UsageError("--project takes the place of DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                             " file(s) given besides it)");
        }
        if (options.settings.columns.Any()) {
            throw UsageError("--data-columns, --target-columns and --tmodel-columns read DATA TARGET TMODEL, "
                             "not a project");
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
    // Runs before anything is loaded, so a clashing or unwritable output fails before any
    // alignment work is done. Unset options contribute empty paths; the result file always has a
    // path, defaulting to Lumbo_Result.txt.
    CheckOutputs(
        {{options.dataFile, "data file"},
         {options.targetFile, "target file"},
         {options.timeModelFile, "time model"},
         {options.projectFile.value_or(""), "project"},
         {options.paramsFile.value_or(""), "parameter file"}},
        {{options.resultFile, "result file"},
         {options.saveParamsFile.value_or(""), "parameter file"},
         {options.saveProjectFile.value_or(""), "project"},
         {options.reportFile.value_or(""), "diagnostics report"}});
    AlignRun run(options);
    return run.Execute();
}

}  // namespace lumbo::cli

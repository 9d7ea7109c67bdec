/*
 * Parses and runs the posterior command, which samples age paths through a loaded model and writes
 * median ages, an intervals table and an ensemble table. RunPosteriorCommand checks the file names
 * and loads the model as align does. It builds a PosteriorRequest and refuses the run up front
 * when the estimated memory exceeds the process budget. It then samples with a progress callback,
 * reports refused sub-models and folds, and prints a summary. Finally it writes every requested
 * file as one atomic set. The exit status is 1 when loading fails, nothing is sampled, or some
 * sub-model was not sampled.
 */
#include "app/cli/posterior_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/draw_options.h"
#include "app/cli/input_columns.h"
#include "app/console_view.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "io/atomic_file.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "posterior/posterior_files.h"
#include "prep/preprocessing.h"
#include "quality/posterior_request.h"
#include "quality/quality_report.h"

namespace lumbo::cli {
namespace {

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // The error_code overload does not throw; when the path cannot be made absolute, the name is
    // shown as given.
    return ec ? path : absolute.lexically_normal().string();
}

// The model as "lumbo-cli align" loads it: the files or the project, the
// parameter file, then inversion and the preprocessing of each series; the
// interval given applies once the files are read.
std::optional<ModelSnapshot> LoadModelFor(const PosteriorOptions& o) {
    WorkingState state;
    // The state is initialised before any loader touches it.
    InitialiseWorkingState(state);
    ConsoleView view;
    const ModelInputs& in = o.inputs;
    // Where the loaders read it, the interval given.
    const auto showInterval = [&] {
        // This runs only after the project or files and the parameter file are read, so no later
        // read replaces the interval in the view.
        if (in.settings.intervalText) view.SetText(Control::DataInterval, *in.settings.intervalText);
    };
    if (o.projectFile) {
        OpenProject(state, view, *o.projectFile);
    } else {
        const InputColumns& columns = in.settings.columns;
        // Read at the data's own interval: the posterior builds its grids from
        // the interval given, and a fine one resampled for the current
        // sub-model at load would take as long as the refusal of its lattice
        // saves.
        if (!ReadInputSeries(state, view, SeriesRole::Data, in.dataFile, columns)) return std::nullopt;
        if (!ReadInputSeries(state, view, SeriesRole::Target, in.targetFile, columns)) return std::nullopt;
        if (!ReadInputSeries(state, view, SeriesRole::TimeModel, in.timeModelFile, columns)) return std::nullopt;
    }
    if (o.paramsFile) ReadParams(state, view, *o.paramsFile);
    showInterval();
    for (int series = 0; series < 2; ++series) {
        if (!in.invert[series]) continue;
        // InvertSeries acts on the series selected in the view, so the selection is set first; 0
        // is the data and 1 the target.
        view.SetSelectedIndex(Control::SeriesChoice, series);
        InvertSeries(state, view);
    }
    for (int series = 0; series < 2; ++series) {
        const SeriesPrep& p = in.preprocess[series];
        // A series with neither detrend nor taner is left as loaded.
        if (!p.detrend && !p.taner) continue;
        // A refused preprocessing stops the command before any file is written.
        if (!ApplySeriesPrep(state, view, series, p)) {
            std::cerr << "Preprocessing of the " << (series == 0 ? "data" : "target") << " refused; nothing written.\n";
            return std::nullopt;
        }
    }
    return TakeSnapshot(state, view);
}

// Progress on standard error: a running figure on a terminal, every tenth
// otherwise.
posterior::PosteriorProgress ProgressLine() {
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // The copies of the returned callable share this counter through the shared_ptr. Off a
    // terminal, -1 / 10 is 0 in integer division, so the first line is "10%" and one follows per
    // tens step up to 100%.
    auto last = std::make_shared<int>(-1);
    return [terminal, last](int32_t done, int32_t total) {
        // Truncated whole percent; e.g. 37 done of 200 gives 18.
        const int percent = static_cast<int>(100.0 * done / total);
        if (terminal ? percent != *last : percent / 10 > *last / 10) {
            *last = percent;
            // On a terminal "\r" redraws one line at every new percent; otherwise each line prints
            // the tens figure, e.g. 18 prints as 10.
            std::fprintf(stderr, terminal ? "\rPosterior: %3d%%" : "Posterior: %3d%%\n", terminal ? percent : percent / 10 * 10);
        }
        return true;
    };
}

void PrintSummary(const posterior::PosteriorModel& m, const std::string& unit, long double interval) {
    std::cerr << "Hyperparameters (maximum marginal likelihood over " << m.search.points.size()
              << " tries): " << m.hyperparameters.Describe(m.hiatuses);
    // A coarsening above 1 means the hyperparameters were searched on resampled data; the step
    // shown is the factor times the interval, e.g. 4 x 0.5.
    if (m.searchCoarsening > 1) {
        std::cerr << " (searched on the data resampled every " << m.searchCoarsening << " x "
                  << FormatGeneral(interval) << ")";
    }
    std::cerr << '\n';
    const posterior::Calibration& c = m.calibration;
    // With no usable fold there is no widening factor, so the intervals are reported uncalibrated.
    if (c.usedFolds == 0) {
        std::cerr << "Calibration: none (no interior tie point could be left out): the intervals are the model's "
                     "own, which are usually too narrow\n";
    } else {
        std::cerr << "Calibration: intervals widened " << ReportFigure(c.factor) << " times around the median "
                  << "(median |z| " << ReportFigure(c.medianAbsZ) << " over " << c.usedFolds
                  << " leave-one-out fold(s)" << (c.usedFolds < 5 ? "; few folds, a rough figure" : "") << ")\n";
    }
    std::cerr << "Mean 95 % width: " << ReportFigure(m.meanWidth95) << ' ' << unit << " over " << m.samples.size()
              << " data samples\n";
    if (m.suggestion.any) {
        std::cerr << "Suggested tie point: depth " << FormatGeneral(m.suggestion.depth) << " (95 % interval "
                  << ReportFigure(m.suggestion.width) << " wide)\n";
    }
}

}  // namespace

PosteriorOptions ParsePosteriorOptions(const std::vector<std::string>& args) {
    PosteriorOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The shared model options are tried first, as in the other commands.
        if (TakeModelOption(args, i, o.inputs)) continue;
        if (a == "--project") o.projectFile = TakeValue(args, i);
        else if (a == "--params") o.paramsFile = TakeValue(args, i);
        else if (a == "--all") o.all = true;
        else if (a == "--submodel") o.subModel = TakeCount(args, i, INT32_MAX);
        else if (a == "--samples") o.samples = TakePathCount(args, i);
        else if (a == "--seed") o.seed = TakeSeed(args, i);
        else if (a == "--paths") o.members = TakeCount(args, i, 1000000);
        else if (a == "-o" || a == "--output") o.resultFile = TakeValue(args, i);
        else if (a == "--intervals") o.intervalsFile = TakeValue(args, i);
        else if (a == "--ensemble") o.ensembleFile = TakeValue(args, i);
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option " + a);
        else positional.push_back(a);
    }
    // A project replaces the three positional files, and the column options apply only to those
    // files.
    if (o.projectFile) {
        if (!positional.empty()) {
            throw UsageError("--project takes the place of DATA TARGET TMODEL (" + std::to_string(positional.size()) +
                             " file(s) given besides it)");
        }
        if (o.inputs.settings.columns.Any()) {
            throw UsageError("--data-columns, --target-columns and --tmodel-columns read DATA TARGET TMODEL, "
                             "not a project");
        }
    } else {
        TakeModelFiles(positional, "posterior", o.inputs);
    }
    // o.subModel is an optional, so its presence is tested, not its value.
    if (o.all && o.subModel) throw UsageError("--all and --submodel cannot be combined");
    CheckSettingsOptions(o.inputs.settings);
    // Checked after the loop, so --paths and --samples may come in either order.
    if (o.members && *o.members > o.samples) {
        throw UsageError("--paths " + std::to_string(*o.members) + " asks for more paths than --samples " +
                         std::to_string(o.samples) + " draws");
    }
    return o;
}

int RunPosteriorCommand(const PosteriorOptions& o) {
    // Every input and output name is checked before the long load and run; absent optional files
    // go in as empty names.
    CheckOutputs({{o.inputs.dataFile, "data file"},
                           {o.inputs.targetFile, "target file"},
                           {o.inputs.timeModelFile, "time model"},
                           {o.projectFile.value_or(""), "project"},
                           {o.paramsFile.value_or(""), "parameter file"}},
                          {{o.resultFile.value_or(""), "result file"},
                           {o.intervalsFile.value_or(""), "intervals table"},
                           {o.ensembleFile.value_or(""), "ensemble table"}});
    const auto snapshot = LoadModelFor(o);
    if (!snapshot) return 1;
    const WorkingState& state = snapshot->state;
    std::optional<int32_t> subModel;
    if (!o.all) {
        // Without --all a single sub-model is sampled: the one asked for, or else the state's
        // current one; an empty subModel asks for all.
        subModel = o.subModel ? *o.subModel : state.currentSubModel;
        // There are tiePointCount - 1 sub-models, so with 5 tie points any --submodel above 4 is
        // refused.
        if (*subModel > state.tiePointCount - 1) {
            throw UsageError("--submodel " + std::to_string(*subModel) + ": the time model has " +
                             std::to_string(state.tiePointCount - 1) + " sub-model(s)");
        }
    }
    const SettingsOverrides& overrides = o.inputs.settings.overrides;
    // Both options are accepted but have no effect on the posterior, so the user is told.
    if (overrides.elasticity) {
        std::cerr << "Note: Elasticity (dv/dt) has no meaning in the posterior (every run length the rate band "
                     "allows is weighed by the rate prior); it is ignored.\n";
    }
    if (overrides.matrices) {
        std::cerr << "Note: --matrices has no meaning in the posterior (it keeps forward columns within the memory "
                     "a lean run's checkpoints take); it is ignored.\n";
    }
    if (o.members && !o.ensembleFile) {
        std::cerr << "Note: --paths sets how many paths the ensemble table holds; without --ensemble it is ignored.\n";
    }
    posterior::PosteriorRequest request = BuildPosteriorRequest(*snapshot, overrides, subModel);
    request.paths = o.samples;
    request.seed = o.seed;
    request.workers = o.inputs.workers;
    // The tables are built whole in memory before they are written.
    const double rows = state.dataCount;
    if (o.resultFile) request.outputBytes += rows * 100;
    if (o.intervalsFile) request.outputBytes += rows * 200;
    if (o.ensembleFile) request.outputBytes += rows * 32.0 * (1 + o.members.value_or(o.samples));
    // firstTie counts from zero; adding 1 gives the sub-model numbers shown, and the request's
    // interval list must not be empty here.
    const int32_t first = request.intervals.front().firstTie + 1;
    const int32_t last = request.intervals.back().firstTie + 1;
    std::cerr << "Posterior of " << (first == last ? "sub-model " + std::to_string(first)
                                                   : "sub-models " + std::to_string(first) + " to " + std::to_string(last))
              << ": " << o.samples << " paths (seed " << o.seed << "), calibrated on " << request.folds.size()
              << " leave-one-out fold(s)\n";
    const posterior::PosteriorEstimate estimate = posterior::EstimatePosterior(state, request);
    const uint64_t budget = MemoryBudgetBytes();
    // A zero budget skips the check; otherwise the run is refused before any sampling starts.
    if (budget > 0 && estimate.Bytes() > static_cast<double>(budget)) {
        throw LumboError("The posterior would need " + estimate.Describe(o.samples) + ", more than the " +
                         posterior::FormatBytes(static_cast<double>(budget)) +
                         " this process may take: lower --samples (or --paths, the paths the ensemble table keeps), "
                         "or raise --interval");
    }
    // Estimates above 256 MB are shown even when they fit the budget.
    if (estimate.Bytes() > 256e6) std::cerr << "Memory: " << estimate.Describe(o.samples) << '\n';

    const posterior::PosteriorModel model = posterior::RunPosterior(state, request, ProgressLine());
    // The terminal progress line has no newline of its own, so one ends it.
    if (isatty(STDERR_FILENO) == 1) std::fputc('\n', stderr);
    int failures = 0;
    for (const posterior::IntervalResult& r : model.intervals) {
        // Only unsampled intervals that carry a refusal are reported and counted as failures.
        if (!r.sampled && !r.refusal.empty()) {
            std::cerr << "Sub-model " << r.subModel << " not sampled: " << r.refusal << '\n';
            ++failures;
        }
    }
    for (const posterior::FoldOutcome& f : model.calibration.folds) {
        if (!f.sampled) std::cerr << "Fold without tie point " << f.tiePoint + 1 << " not sampled: " << f.refusal << '\n';
    }
    // On underflow no file is written and a LumboError goes to main.
    if (model.status == posterior::PosteriorStatus::Underflow) {
        throw LumboError("The posterior cannot be computed: " + model.problem +
                         ". The costs are too large for any path to keep a probability; nothing written");
    }
    // Any other status than Done ends the command with 1 before anything is written.
    if (model.status != posterior::PosteriorStatus::Done) {
        std::cerr << "No sub-model was sampled; nothing written.\n";
        return 1;
    }
    // The first interval's data interval is the step that the coarsening note multiplies.
    PrintSummary(model, o.inputs.unit, request.intervals.front().settings.dataInterval);

    // Every file's bytes first, then the set written whole: all new, or (on
    // a failure or a signal) all as they were.
    std::vector<FileBytes> files;
    std::vector<std::string> lines;
    if (o.resultFile) {
        // The median ages go into a copy, so the state that the tables read is left unchanged.
        WorkingState withMedians = state;
        posterior::PutMedianAges(withMedians, model);
        files.push_back({*o.resultFile, ResultText(withMedians)});
        lines.push_back("Result (posterior median ages) written to " + Absolute(*o.resultFile));
    }
    if (o.intervalsFile) {
        files.push_back({*o.intervalsFile, posterior::IntervalsTable(model)});
        lines.push_back("Intervals written to " + Absolute(*o.intervalsFile));
    }
    if (o.ensembleFile) {
        files.push_back({*o.ensembleFile, posterior::EnsembleTable(model, o.members.value_or(o.samples))});
        lines.push_back("Ensemble written to " + Absolute(*o.ensembleFile));
    }
    WriteFilesAtomically(files);
    // The confirmations go to standard output only after WriteFilesAtomically returns.
    for (const std::string& line : lines) std::cout << line << '\n';
    // The files are still written when some sub-models failed, but the status is 1.
    if (failures > 0) {
        std::cerr << failures << " sub-model(s) were not sampled; their rows keep their ages and are left out of "
                     "the tables.\n";
        return 1;
    }
    return 0;
}

}  // namespace lumbo::cli

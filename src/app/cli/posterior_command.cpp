#include "app/cli/posterior_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/draw_options.h"
#include "app/cli/import_command.h"
#include "app/cli/input_columns.h"
#include "app/console_view.h"
#include "core/controls.h"
#include "core/errors.h"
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
#include "quality/posterior_summary.h"
#include "quality/quality_report.h"

namespace lumbo::cli {
namespace {

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The model as "lumbo-cli align" loads it: the files or the project, the
// parameter file, then inversion and the preprocessing of each series.
std::optional<ModelSnapshot> LoadModelFor(const PosteriorOptions& o) {
    WorkingState state;
    InitialiseWorkingState(state);
    ConsoleView view;
    const ModelInputs& in = o.inputs;
    ModelSources sources;
    if (!o.projectFile) sources = FileSources(in.dataFile, in.targetFile, in.timeModelFile, in.settings.columns);
    sources.project = o.projectFile;
    sources.params = o.paramsFile;
    sources.intervalText = in.settings.intervalText;
    for (int series = 0; series < 2; ++series) {
        sources.invert[series] = in.invert[series];
        sources.steps[series] = in.preprocess[series];
    }
    const ModelLoad load = LoadModel(state, view, sources, LoadPurpose::Posterior, PrintImportNotes);
    if (!load.loaded) return std::nullopt;
    if (load.refusedSeries >= 0) {
        std::cerr << "Preprocessing of the " << PrepSeriesName(load.refusedSeries) << " refused; nothing written.\n";
        return std::nullopt;
    }
    return TakeSnapshot(state, view);
}

// Progress on standard error: a running figure on a terminal, every tenth
// otherwise.
posterior::PosteriorProgress ProgressLine() {
    const bool terminal = isatty(STDERR_FILENO) == 1;
    auto last = std::make_shared<int>(-1);
    return [terminal, last](int32_t done, int32_t total) {
        const int percent = static_cast<int>(100.0 * done / total);
        if (terminal ? percent != *last : percent / 10 > *last / 10) {
            *last = percent;
            std::fprintf(stderr, terminal ? "\rPosterior: %3d%%" : "Posterior: %3d%%\n", terminal ? percent : percent / 10 * 10);
        }
        return true;
    };
}

void PrintSummary(const posterior::PosteriorModel& m, const std::string& unit, long double interval) {
    for (const std::string& line : PosteriorSummaryLines(m, unit, interval)) std::cerr << line << '\n';
}

}  // namespace

PosteriorOptions ParsePosteriorOptions(const std::vector<std::string>& args) {
    PosteriorOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
    if (o.all && o.subModel) throw UsageError("--all and --submodel cannot be combined");
    CheckSettingsOptions(o.inputs.settings);
    if (o.members && *o.members > o.samples) {
        throw UsageError("--paths " + std::to_string(*o.members) + " asks for more paths than --samples " +
                         std::to_string(o.samples) + " draws");
    }
    return o;
}

int RunPosteriorCommand(const PosteriorOptions& o) {
    RefuseOutputOverInput({{o.inputs.dataFile, "data file"},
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
        subModel = o.subModel ? *o.subModel : state.currentSubModel;
        if (*subModel > state.tiePointCount - 1) {
            throw UsageError("--submodel " + std::to_string(*subModel) + ": the time model has " +
                             std::to_string(state.tiePointCount - 1) + " sub-model(s)");
        }
    }
    const SettingsOverrides& overrides = o.inputs.settings.overrides;
    if (overrides.elasticity) {
        std::cerr << "Note: Elasticity (dv/dt) has no meaning in the posterior (every run length the rate band "
                     "allows is weighed by the rate prior); it is ignored.\n";
    }
    if (overrides.matrices) {
        std::cerr << "Note: --matrices has no meaning in the posterior (it keeps forward columns within the memory "
                     "a lean run's checkpoints take); it is ignored.\n";
    }
    posterior::PosteriorRequest request = BuildPosteriorRequest(*snapshot, overrides, subModel);
    request.paths = o.samples;
    request.seed = o.seed;
    request.workers = o.inputs.workers;
    const int32_t first = request.intervals.front().firstTie + 1;
    const int32_t last = request.intervals.back().firstTie + 1;
    std::cerr << "Posterior of " << (first == last ? "sub-model " + std::to_string(first)
                                                   : "sub-models " + std::to_string(first) + " to " + std::to_string(last))
              << ": " << o.samples << " paths (seed " << o.seed << "), calibrated on " << request.folds.size()
              << " leave-one-out fold(s)\n";

    const posterior::PosteriorModel model = posterior::RunPosterior(state, request, ProgressLine());
    if (isatty(STDERR_FILENO) == 1) std::fputc('\n', stderr);
    int failures = 0;
    for (const posterior::IntervalResult& r : model.intervals) {
        if (!r.sampled && !r.refusal.empty()) {
            std::cerr << "Sub-model " << r.subModel << " not sampled: " << r.refusal << '\n';
            ++failures;
        }
    }
    for (const posterior::FoldOutcome& f : model.calibration.folds) {
        if (!f.sampled) std::cerr << "Fold without tie point " << f.tiePoint + 1 << " not sampled: " << f.refusal << '\n';
    }
    if (model.status == posterior::PosteriorStatus::Underflow) {
        throw LumboError("The posterior cannot be computed: " + model.problem +
                         ". The costs are too large for any path to keep a probability; nothing written");
    }
    if (model.status != posterior::PosteriorStatus::Done) {
        std::cerr << "No sub-model was sampled; nothing written.\n";
        return 1;
    }
    PrintSummary(model, o.inputs.unit, request.intervals.front().settings.dataInterval);

    // Every file's bytes first, then each written whole.
    if (o.resultFile) {
        WorkingState withMedians = state;
        posterior::PutMedianAges(withMedians, model);
        SaveResult(withMedians, *o.resultFile);
        std::cout << "Result (posterior median ages) written to " << Absolute(*o.resultFile) << '\n';
    }
    if (o.intervalsFile) {
        WriteFileAtomically(*o.intervalsFile, posterior::IntervalsTable(model));
        std::cout << "Intervals written to " << Absolute(*o.intervalsFile) << '\n';
    }
    if (o.ensembleFile) {
        WriteFileAtomically(*o.ensembleFile, posterior::EnsembleTable(model, o.members.value_or(o.samples)));
        std::cout << "Ensemble written to " << Absolute(*o.ensembleFile) << '\n';
    }
    if (failures > 0) {
        std::cerr << failures << " sub-model(s) were not sampled; their rows keep their ages and are left out of "
                     "the tables.\n";
        return 1;
    }
    return 0;
}

}  // namespace lumbo::cli

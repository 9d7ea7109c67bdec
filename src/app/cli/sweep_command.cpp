#include "app/cli/sweep_command.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "core/errors.h"
#include "core/linear_interpolant.h"
#include "io/atomic_file.h"
#include "io/result_file.h"
#include "quality/recommendation.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"

namespace lumbo::cli {
namespace {

std::string BandText(const AlignSettings& s) {
    if (!s.band) return "default";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%g-%g", s.band->wholeModel ? "whole:" : "", s.band->lo, s.band->hi);
    return buf;
}

std::string SettingLabel(const AlignSettings& s) {
    return "band " + BandText(s) + ", window " + s.window.value_or("1") + ", " +
           (s.method.value_or(0) == 1 ? "correlation" : "euclide") + ", elasticity " + s.elasticity.value_or("100") +
           ", hiatuses " + (s.hiatuses.value_or(false) ? "on" : "off");
}

int32_t SubModelsWith(const ModelRun& run, RunWarning warning) {
    int32_t count = 0;
    for (const RunDiagnostics& d : run.diagnostics) {
        for (RunWarning w : d.warnings) {
            if (w == warning) {
                ++count;
                break;
            }
        }
    }
    return count;
}

std::string Table(const SweepResult& sweep, const Recommendation& rec) {
    std::string text =
        "setting,band,window,method,elasticity,hiatuses,loo_rms,linear_loo_rms,folds,refused_submodels,"
        "refused_folds,warnings,pileup_submodels,closed_cells_submodels,max_edge_submodels,min_edge_submodels,"
        "correlation_drop_submodels,flagged,flag_reasons,median_member\n";
    for (size_t s = 0; s < sweep.settings.size(); ++s) {
        const SettingResult& r = sweep.settings[s];
        const AlignSettings& a = r.settings;
        int32_t refusedFolds = 0;
        for (const Fold& f : r.check.folds) refusedFolds += f.aligned ? 0 : 1;
        std::string reasons;
        for (const std::string& x : r.flagReasons) reasons += (reasons.empty() ? "" : "; ") + x;
        bool member = false;
        for (size_t m : rec.members) member = member || m == s;
        char buf[512];
        std::snprintf(buf, sizeof buf, "%zu,%s,%s,%s,%s,%s,%.10g,%.10g,%d,%zu,%d,%d,%d,%d,%d,%d,%d,%s,\"%s\",%s\n",
                      s + 1, BandText(a).c_str(), a.window.value_or("1").c_str(),
                      a.method.value_or(0) == 1 ? "correlation" : "euclide", a.elasticity.value_or("100").c_str(),
                      a.hiatuses.value_or(false) ? "on" : "off", r.check.alignedRms, r.check.linearRms,
                      r.check.usedFolds, r.run.refusals.size(), refusedFolds, r.run.WarningCount(),
                      SubModelsWith(r.run, RunWarning::PileUp), SubModelsWith(r.run, RunWarning::ClosedCells),
                      SubModelsWith(r.run, RunWarning::RateAtMaxEdge), SubModelsWith(r.run, RunWarning::RateAtMinEdge),
                      SubModelsWith(r.run, RunWarning::CorrelationDrops), r.flagged ? "yes" : "no", reasons.c_str(),
                      member ? "yes" : "no");
        text += buf;
    }
    return text;
}

// The result table with the recommended ages: the time of every data sample
// and the target value there (the whole target, linearly interpolated).
void SaveRecommendedResult(const ModelSnapshot& snapshot, const Recommendation& rec, const std::string& file) {
    WorkingState state = snapshot.state;
    if (!rec.linear) {
        LinearInterpolant target;
        target.Build(state.Target_T, state.Target);
        for (size_t k = 0; k < rec.ages.size(); ++k) {
            state.Result[k][1] = rec.ages[k];
            state.Result[k][3] = target.Calc(rec.ages[k]);
        }
    }
    SaveResult(state, file);
}

}  // namespace

SweepOptions ParseSweepOptions(const std::vector<std::string>& args) {
    SweepOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (TakeModelOption(args, i, options.inputs)) continue;
        if (a == "--grid") options.grid = TakeOptionValue(args, i);
        else if (a == "-o" || a == "--output") options.resultFile = TakeOptionValue(args, i);
        else if (a == "--table") options.tableFile = TakeOptionValue(args, i);
        else if (a == "--spread") options.spreadFile = TakeOptionValue(args, i);
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option " + a);
        else positional.push_back(a);
    }
    TakeModelFiles(positional, "sweep", options.inputs);
    if (options.grid) {
        try {
            ParseGrid(*options.grid);
        } catch (const LumboError& e) {
            throw UsageError(e.what());
        }
    }
    return options;
}

int RunSweepCommand(const SweepOptions& options) {
    const auto snapshot = LoadModel(options.inputs);
    if (!snapshot) return 1;
    int32_t leftOut = 0;
    std::vector<AlignSettings> settings = ExpandGrid(options.grid ? ParseGrid(*options.grid) : DefaultGrid(), &leftOut);
    for (AlignSettings& s : settings) s.interval = options.inputs.interval;
    const int32_t folds = snapshot->state.N_TModel >= 3 ? snapshot->state.N_TModel - 2 : 0;
    std::cerr << "Sweep: " << settings.size() << " settings";
    if (leftOut > 0) std::cerr << " (" << leftOut << " left out: correlation needs a window above 1)";
    std::cerr << ", each the whole model and " << folds << " leave-one-out folds\n";
    if (folds == 0) throw LumboError("A sweep needs at least three tie points for its leave-one-out check");

    const bool terminal = isatty(STDERR_FILENO) == 1;
    int lastPercent = -1;
    const SweepResult sweep = RunSweep(*snapshot, settings, options.inputs.workers, [&](int32_t done, int32_t total) {
        const int percent = static_cast<int>(100.0 * done / total);
        if (percent != lastPercent && (terminal || percent % 10 == 0)) {
            lastPercent = percent;
            std::fprintf(stderr, terminal ? "\rSweep: %3d%%" : "Sweep: %3d%%\n", percent);
        }
        return true;
    });
    if (terminal) std::fputc('\n', stderr);

    const Recommendation rec = Recommend(sweep);
    const std::string& unit = options.inputs.unit;
    std::printf("%-4s %-58s %10s %10s %5s  %s\n", "#", "Setting", "LOO_RMS", "Linear", "Folds", "Flagged");
    for (size_t s = 0; s < sweep.settings.size(); ++s) {
        const SettingResult& r = sweep.settings[s];
        std::string reasons;
        for (const std::string& x : r.flagReasons) reasons += (reasons.empty() ? "" : "; ") + x;
        bool member = false;
        for (size_t m : rec.members) member = member || m == s;
        std::printf("%-4zu %-58s %10s %10s %5d  %s%s\n", s + 1, SettingLabel(r.settings).c_str(),
                    Figure(r.check.alignedRms).c_str(), Figure(r.check.linearRms).c_str(), r.check.usedFolds,
                    r.flagged ? ("yes: " + reasons).c_str() : "no", member ? "  (in the median)" : "");
    }
    std::printf("RMS in %s. %s\n", unit.c_str(), rec.explanation.c_str());
    if (!rec.members.empty()) {
        std::printf("Best single setting by leave-one-out: #%zu, %s\n", rec.members.front() + 1,
                    SettingLabel(sweep.settings[rec.members.front()].settings).c_str());
    }
    std::fflush(stdout);

    if (options.tableFile) {
        WriteFileAtomically(*options.tableFile, Table(sweep, rec));
        std::cerr << "Table written to " << *options.tableFile << '\n';
    }
    if (options.spreadFile) {
        const SettingsSpread spread = ComputeSpread(sweep);
        if (spread.settings == 0) {
            std::cerr << "Every setting was flagged: no spread to write to " << *options.spreadFile << '\n';
        } else {
            WriteFileAtomically(*options.spreadFile, FormatSpread(spread));
            std::cerr << "Sensitivity to settings (min, median, max age over " << spread.settings
                      << " unflagged settings; not a confidence interval) written to " << *options.spreadFile << '\n';
        }
    }
    if (options.resultFile) {
        SaveRecommendedResult(*snapshot, rec, *options.resultFile);
        std::cerr << "Result (" << (rec.linear ? "the tie points' linear ages" : "the median ages") << ") written to "
                  << *options.resultFile << '\n';
    }
    return 0;
}

}  // namespace lumbo::cli

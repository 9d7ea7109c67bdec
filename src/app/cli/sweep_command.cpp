#include "app/cli/sweep_command.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/standard_output.h"
#include "core/errors.h"
#include "io/atomic_file.h"
#include "quality/quality_report.h"
#include "quality/recommendation.h"
#include "quality/recommended_result.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"

namespace lumbo::cli {
SweepOptions ParseSweepOptions(const std::vector<std::string>& args) {
    SweepOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (TakeModelOption(args, i, options.inputs)) continue;
        if (a == "--grid") options.grid = TakeValue(args, i);
        else if (a == "-o" || a == "--output") options.resultFile = TakeValue(args, i);
        else if (a == "--table") options.tableFile = TakeValue(args, i);
        else if (a == "--spread") options.spreadFile = TakeValue(args, i);
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option " + a);
        else positional.push_back(a);
    }
    TakeModelFiles(positional, "sweep", options.inputs);
    // The grid says the alignment settings; the interval and the matrix mode
    // apply to every one of them.
    const SettingsOverrides& given = options.inputs.settings.overrides;
    if (given.band || given.minRate || given.maxRate || given.window || given.method || given.elasticity ||
        given.hiatuses) {
        throw UsageError("sweep takes its alignment settings from --grid; of the settings options only "
                         "--interval and --matrices apply");
    }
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
    std::vector<SettingsOverrides> settings =
        ExpandGrid(options.grid ? ParseGrid(*options.grid) : DefaultGrid(), &leftOut);
    for (SettingsOverrides& s : settings) s.matrices = options.inputs.settings.overrides.matrices;
    const int32_t folds = snapshot->state.tiePointCount >= 3 ? snapshot->state.tiePointCount - 2 : 0;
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
        std::printf("%-4zu %-58s %10s %10s %5d  %s%s\n", s + 1, SweepSettingLabel(r.settings).c_str(),
                    ReportFigure(r.check.alignedRms).c_str(), ReportFigure(r.check.linearRms).c_str(),
                    r.check.usedFolds, r.flagged ? ("yes: " + FlagText(r)).c_str() : "no",
                    InMedian(rec, s) ? "  (in the median)" : "");
    }
    std::printf("RMS in %s. %s\n", unit.c_str(), rec.explanation.c_str());
    if (!rec.members.empty()) {
        std::printf("Best single setting by leave-one-out: #%zu, %s\n", rec.members.front() + 1,
                    SweepSettingLabel(sweep.settings[rec.members.front()].settings).c_str());
    }
    FlushStandardOutput();

    if (options.tableFile) {
        WriteFileAtomically(*options.tableFile, SweepTableCsv(sweep, rec));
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

/*
 * Parses and runs the check command, the leave-one-out check of a model's settings: of the
 * alignment, or of the age posterior with --posterior. ParseCheckOptions lets TakeModelOption take
 * the shared model options and hands the leftover words to TakeModelFiles. RunCheck loads the
 * model once and then goes to one of the two checks. Each check prints one fixed-width row per
 * fold on standard output and its progress, warnings and failures on standard error. The exit
 * status is 1 when the model does not load or no fold could be used.
 */
#include "app/cli/check_command.h"

#include <cstdio>
#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/draw_options.h"
#include "core/errors.h"
#include "app/cli/standard_output.h"
#include "quality/leave_one_out.h"
#include "quality/posterior_check.h"
#include "quality/quality_report.h"

namespace lumbo::cli {

CheckOptions ParseCheckOptions(const std::vector<std::string>& args) {
    CheckOptions options;
    std::vector<std::string> positional;
    bool drawOptions = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // When TakeModelOption takes the word, the rest of the loop body is skipped.
        if (TakeModelOption(args, i, options.inputs)) continue;
        if (args[i] == "--posterior") {
            options.posterior = true;
        } else if (args[i] == "--samples") {
            options.samples = TakePathCount(args, i);
            drawOptions = true;
        } else if (args[i] == "--seed") {
            options.seed = TakeSeed(args, i);
            drawOptions = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    // This is checked only after every word is read, so --samples may come before --posterior.
    if (drawOptions && !options.posterior) throw UsageError("--samples and --seed go with --posterior");
    TakeModelFiles(positional, "check", options.inputs);
    CheckSettingsOptions(options.inputs.settings);
    return options;
}

namespace {

int RunPosteriorCheckCommand(const CheckOptions& options, const ModelSnapshot& snapshot) {
    // The fold count is the tie point count minus two; e.g. 5 tie points give 3 folds.
    const int32_t folds = snapshot.state.tiePointCount - 2;
    const SettingsOverrides& settings = options.inputs.settings.overrides;
    std::cerr << "Leave-one-out check of the posterior (" << settings.Describe() << "): " << folds << " folds, "
              << options.samples << " paths (seed " << options.seed << ")\n";
    const PosteriorCheck check =
        RunPosteriorCheck(snapshot, settings, options.samples, options.seed, options.inputs.workers);
    // Nothing can be reported on underflow, so it is thrown as a LumboError, which main turns into
    // exit status 1.
    if (check.status == posterior::PosteriorStatus::Underflow) {
        throw LumboError("The posterior cannot be computed: " + check.problem);
    }
    std::cerr << "Hyperparameters (maximum marginal likelihood over the whole model): "
              << check.hyperparameters.Describe(check.hiatuses) << '\n';
    const auto& c = kPosteriorFoldColumns;
    // The header and every row use the same ten widths, so each PosteriorFoldRow must hold at
    // least ten entries.
    std::printf("%-5s %14s %12s %12s %12s %12s %12s %9s %12s %12s\n", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                c[8], c[9]);
    for (const PosteriorFold& f : check.folds) {
        const std::vector<std::string> r = PosteriorFoldRow(f);
        std::printf("%-5s %14s %12s %12s %12s %12s %12s %9s %12s %12s", r[0].c_str(), r[1].c_str(), r[2].c_str(),
                    r[3].c_str(), r[4].c_str(), r[5].c_str(), r[6].c_str(), r[7].c_str(), r[8].c_str(), r[9].c_str());
        // A fold that could not be sampled gets its refusal appended after its row.
        if (!f.fold.sampled) std::printf("  %s", f.fold.refusal.c_str());
        std::printf("\n");
    }
    if (check.usedFolds == 0) {
        // Standard output is fully buffered when it is not a terminal, so it is flushed first and
        // the table comes before this message when both streams share a destination.
        std::fflush(stdout);
        std::cerr << "No fold could be sampled with these settings.\n";
        return 1;
    }
    std::printf("%s\n%s\n", PosteriorRmsLine(check, options.inputs.unit).c_str(), PosteriorCoverageLine(check).c_str());
    return 0;
}

}  // namespace

int RunCheck(const CheckOptions& options) {
    const auto snapshot = LoadModel(options.inputs);
    if (!snapshot) return 1;
    // The posterior check reuses the loaded snapshot and ends the command with its own status.
    if (options.posterior) return RunPosteriorCheckCommand(options, *snapshot);
    const int32_t folds = snapshot->state.tiePointCount - 2;
    const SettingsOverrides& settings = options.inputs.settings.overrides;
    std::cerr << "Leave-one-out check of " << settings.Describe() << ": " << folds << " folds\n";
    const LeaveOneOut check = RunLeaveOneOut(*snapshot, settings, options.inputs.workers);
    std::cerr << "Leave-one-out: " << folds << " folds ran " << check.jobs.Describe() << '\n';
    const std::string& unit = options.inputs.unit;
    const auto& c = kFoldColumns;
    std::printf("%-5s %14s %12s %12s %12s %12s %12s\n", c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
    for (const Fold& f : check.folds) {
        const std::vector<std::string> r = FoldRow(f);
        std::printf("%-5s %14s %12s %12s %12s %12s %12s", r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str(),
                    r[4].c_str(), r[5].c_str(), r[6].c_str());
        // An unaligned fold's refusal is appended to its row.
        if (!f.aligned) std::printf("  %s", f.refusal.c_str());
        std::printf("\n");
    }
    // The table is flushed before the warnings, so the warnings follow it when both streams share
    // a destination.
    FlushStandardOutput();
    for (const Fold& f : check.folds) {
        for (const std::string& w : FormatWarnings(f.diagnostics)) {
            // tiePoint counts from zero; adding 1 gives the number the user sees.
            std::cerr << "Warning: without tie point " << f.tiePoint + 1 << ": " << w << '\n';
        }
    }
    if (check.usedFolds == 0) {
        // Flushed again because the warnings may have come after more buffered output.
        FlushStandardOutput();
        std::cerr << "No fold could be aligned with these settings.\n";
        return 1;
    }
    // The closing summary line is printed only when at least one fold was aligned.
    std::printf("%s\n", LeaveOneOutLine(check, unit).c_str());
    return 0;
}

}  // namespace lumbo::cli

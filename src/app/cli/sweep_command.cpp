/*
 * Implements the sweep command. The parser collects the model options, grid and output names;
 * refuses alignment settings, which only the grid may give; and checks the grid's size before
 * anything loads. The run loads the snapshot, expands the grid into one SettingsOverrides per
 * setting with the command's matrix mode, and runs the sweep with a progress display. It prints a
 * table to standard output, then writes the requested table, spread and result files together as
 * one atomic set. Progress and status messages go to standard error, so standard output carries
 * only the table.
 */
#include "app/cli/sweep_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/standard_output.h"
#include "core/errors.h"
#include "io/atomic_file.h"
#include "io/stale_output.h"
#include "quality/quality_report.h"
#include "quality/recommendation.h"
#include "quality/recommended_result.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"

namespace lumbo::cli {
namespace {

uint64_t TakeMaxSettings(const std::vector<std::string>& args, size_t& i) {
    const std::string text = TakeValue(args, i);
    // Up to 18 decimal digits always fit in uint64_t, so stoull cannot overflow or throw here. An
    // empty text, a sign, a space or "0" all end as 0 and are refused.
    const bool digits = !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
    const uint64_t n = digits ? std::stoull(text) : 0;
    if (n < 1) throw UsageError("--max-settings needs a whole number of 1 or more, not \"" + text + "\"");
    return n;
}

// Says how the alignments ran once they have.
void ReportJobs(const SweepResult& sweep, size_t settings, int32_t folds) {
    // Each setting aligns the whole model once and once per fold, for example 12 settings with 3
    // folds give 12 × 4 = 48. The product is taken in unsigned long long.
    std::cerr << "Sweep: " << static_cast<unsigned long long>(settings) * static_cast<unsigned long long>(folds + 1)
              << " alignments " << sweep.jobs.Describe() << '\n';
}

}  // namespace

SweepOptions ParseSweepOptions(const std::vector<std::string>& args) {
    SweepOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Shared model and settings options are offered first; only words they decline reach the
        // sweep's own options.
        if (TakeModelOption(args, i, options.inputs)) continue;
        if (a == "--grid") options.grid = TakeValue(args, i);
        else if (a == "-o" || a == "--output") options.resultFile = TakeValue(args, i);
        else if (a == "--table") options.tableFile = TakeValue(args, i);
        else if (a == "--spread") options.spreadFile = TakeValue(args, i);
        else if (a == "--max-settings") options.maxSettings = TakeMaxSettings(args, i);
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option " + a);
        else positional.push_back(a);
    }
    TakeModelFiles(positional, "sweep", options.inputs);
    // The grid says the alignment settings; the interval and the matrix mode
    // apply to every one of them.
    const SettingsOverrides& given = options.inputs.settings.overrides;
    // Any grid-controlled setting given on the command line is refused instead of being silently
    // replaced by the grid's values.
    if (given.band || given.minRate || given.maxRate || given.window || given.method || given.elasticity ||
        given.hiatuses) {
        throw UsageError("sweep takes its alignment settings from --grid; of the settings options only "
                         "--interval and --matrices apply");
    }
    SweepGrid grid;
    // Grid parse errors become usage errors. The grid is parsed here only to check it, and
    // RunSweepCommand parses it again from the text.
    try {
        grid = options.grid ? ParseGrid(*options.grid) : DefaultGrid();
    } catch (const LumboError& e) {
        throw UsageError(e.what());
    }
    try {
        // The size limit is checked during parsing, so an oversized grid is refused before the
        // model files are read.
        RefuseOversizedGrid(grid, options.maxSettings);
    } catch (const LumboError& e) {
        // Counted before anything is made or run.
        throw UsageError(std::string(e.what()) + (options.grid ? "; --max-settings N allows more" : ""));
    }
    return options;
}

int RunSweepCommand(const SweepOptions& options) {
    CheckOutputs({{options.inputs.dataFile, "data file"},
                           {options.inputs.targetFile, "target file"},
                           {options.inputs.timeModelFile, "time model"}},
                          {{options.resultFile.value_or(""), "result file"},
                           {options.tableFile.value_or(""), "sweep table"},
                           {options.spreadFile.value_or(""), "spread file"}});
    const auto snapshot = LoadModel(options.inputs);
    // LoadModel has already printed why it returned nothing.
    if (!snapshot) return 1;
    const SweepGrid grid = options.grid ? ParseGrid(*options.grid) : DefaultGrid();
    RefuseOversizedGrid(grid, options.maxSettings);
    // leftOut counts settings the grid dropped because correlation needs a window above 1.
    const uint64_t leftOut = CountGrid(grid).leftOut;
    std::vector<SettingsOverrides> settings = ExpandGrid(grid);
    // The grid's settings all take the one matrix mode from the command line.
    for (SettingsOverrides& s : settings) s.matrices = options.inputs.settings.overrides.matrices;
    // Folds are the tie points minus two, for example 5 tie points give 3 folds; fewer than three
    // tie points give 0.
    const int32_t folds = snapshot->state.tiePointCount >= 3 ? snapshot->state.tiePointCount - 2 : 0;
    if (!grid.merged.empty()) {
        std::cerr << "Sweep: values given more than once run once:";
        for (size_t k = 0; k < grid.merged.size(); ++k) std::cerr << (k == 0 ? " " : ", ") << grid.merged[k];
        std::cerr << '\n';
    }
    std::cerr << "Sweep: " << settings.size() << " settings";
    if (leftOut > 0) std::cerr << " (" << leftOut << " left out: correlation needs a window above 1)";
    std::cerr << ", each the whole model and " << folds << " leave-one-out folds\n";
    // This is thrown after the counts are printed, so the reason follows the summary that shows 0
    // folds.
    if (folds == 0) throw LumboError("A sweep needs at least three tie points for its leave-one-out check");
    if (settings.empty()) {
        std::cerr << "No setting to run: the grid gives none; nothing written.\n";
        return 1;
    }

    // On a terminal, the percentage is rewritten in place on one line at each change. Otherwise, a
    // new line is printed only at multiples of ten (0, 10, … 100) to keep logs short.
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
    // Ends the line that the carriage returns kept rewriting.
    if (terminal) std::fputc('\n', stderr);
    ReportJobs(sweep, settings.size(), folds);

    const Recommendation rec = Recommend(sweep);
    const std::string& unit = options.inputs.unit;
    std::printf("%-4s %-58s %10s %10s %5s  %s\n", "#", "Setting", "LOO_RMS", "Linear", "Folds", "Flagged");
    // Numbers start at 1; the same numbers label the best setting below and the settings marked as
    // in the median.
    for (size_t s = 0; s < sweep.settings.size(); ++s) {
        const SettingResult& r = sweep.settings[s];
        std::printf("%-4zu %-58s %10s %10s %5d  %s%s\n", s + 1, SweepSettingLabel(r.settings).c_str(),
                    ReportFigure(r.check.alignedRms).c_str(), ReportFigure(r.check.linearRms).c_str(),
                    r.check.usedFolds, r.flagged ? ("yes: " + FlagText(r)).c_str() : "no",
                    InMedian(rec, s) ? "  (in the median)" : "");
    }
    std::printf("RMS in %s. %s\n", unit.c_str(), rec.explanation.c_str());
    if (!rec.members.empty()) {
        // The first recommended member is reported as the best single setting; +1 matches the
        // table's numbering.
        std::printf("Best single setting by leave-one-out: #%zu, %s\n", rec.members.front() + 1,
                    SweepSettingLabel(sweep.settings[rec.members.front()].settings).c_str());
    }
    // The table is flushed before any file is written; a failure here is remembered for the
    // closing message.
    FlushStandardOutput();
    // With no setting aligned, nothing is written and the status is 1, but only after the table
    // has shown each setting's flags.
    if (std::none_of(sweep.settings.begin(), sweep.settings.end(), SettingAligned)) {
        std::cerr << "No setting could be aligned: every sub-model and every fold of every setting was refused "
                     "(the table says why); nothing written.\n";
        return 1;
    }

    // One set: every file new, or (on a failure or a signal) every one as it was.
    std::vector<FileBytes> files;
    // Confirmations are collected and printed only after the whole set has been written, so a
    // thrown write prints none.
    std::vector<std::string> lines;
    if (options.tableFile) {
        files.push_back({*options.tableFile, SweepTableCsv(sweep, rec)});
        lines.push_back("Table written to " + *options.tableFile);
    }
    bool staleSpread = false;
    if (options.spreadFile) {
        const SettingsSpread spread = ComputeSpread(sweep);
        // When every setting is flagged, the spread has nothing to cover, so no spread file joins
        // the set.
        if (spread.settings == 0) {
            staleSpread = true;
        } else {
            files.push_back({*options.spreadFile, FormatSpread(spread)});
            lines.push_back("Sensitivity to settings (min, median, max age over " + std::to_string(spread.settings) +
                            " unflagged settings; not a confidence interval) written to " + *options.spreadFile);
        }
    }
    if (options.resultFile) {
        files.push_back({*options.resultFile, RecommendedResultText(*snapshot, rec)});
        // The result holds the tie points' linear ages or the median ages, depending on the
        // recommendation.
        lines.push_back(std::string("Result (") + (rec.linear ? "the tie points' linear ages" : "the median ages") +
                        ") written to " + *options.resultFile);
    }
    // Every requested file is written in one call, so they change together.
    WriteFilesAtomically(files);
    if (staleSpread) {
        // An earlier run's spread must not pass for this run's.
        const bool removed = RemoveStaleOutput(*options.spreadFile);
        // The spread notice goes where the spread's confirmation would have gone: after the
        // table's line when there is one, before the result's.
        lines.insert(lines.begin() + (options.tableFile ? 1 : 0),
                     "Every setting was flagged: no spread to write to " + *options.spreadFile +
                         (removed ? "; the earlier file of that name was removed" : ""));
    }
    for (const std::string& line : lines) std::cerr << line << '\n';
    return 0;
}

}  // namespace lumbo::cli

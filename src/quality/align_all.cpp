/*
 * AlignAllSubModels walks sub-models 1 to tiePointCount - 1, letting the hooks skip, announce and
 * record each one. AlignSubModel runs one sub-model through navigation, the settings read from the
 * controls and RunAlignment, turning LumboError and bad_alloc into a Refused outcome. Stop is
 * honoured both between sub-models, through stopRequested, and after a Stopped outcome.
 * AlignAllSummary turns the collected report into text lines.
 */
#include "quality/align_all.h"

#include <new>

#include "align/run_settings.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "quality/refusal_advice.h"
#include "quality/run_from_controls.h"

namespace lumbo {

// Skipped sub-models keep the default Refused outcome, so they count in Refused, not here.
int32_t AlignAllReport::Aligned() const {
    int32_t n = 0;
    for (const SubModelOutcome& o : outcomes) n += o.outcome == RunOutcome::Completed ? 1 : 0;
    return n;
}

int32_t AlignAllReport::Refused() const {
    int32_t n = 0;
    for (const SubModelOutcome& o : outcomes) n += o.outcome == RunOutcome::Refused ? 1 : 0;
    return n;
}

namespace {

// Sub-model k made current and run with the settings navigation put into the
// controls, as `lumbo-cli align --all` runs it.
SubModelOutcome AlignSubModel(WorkingState& state, View& view, int32_t k) {
    // Defaults to Refused, which is what the catches below rely on; exceptions of any other type
    // propagate out of the whole loop.
    SubModelOutcome outcome;
    outcome.subModel = k;
    try {
        SelectSubModel(state, view, k);
        const RunSettings settings = ReadRunSettings(state, view);
        const RunReport report = RunAlignment(state, settings, view);
        outcome.outcome = report.outcome;
        if (report.outcome == RunOutcome::Refused) {
            outcome.message = report.message;
            // No advice is computed when nothing is loaded.
            if (report.check != RunCheck::NothingLoaded) outcome.advice = RefusalAdvice(state, report);
            ApplyRefusal(view, report);
        } else if (report.outcome == RunOutcome::Completed) {
            outcome.diagnostics = DiagnoseRun(state);
        }
    } catch (const LumboError& e) {
        outcome.outcome = RunOutcome::Refused;
        outcome.message = e.what();
    } catch (const std::bad_alloc&) {
        outcome.outcome = RunOutcome::Refused;
        outcome.message = "Out of memory";
    }
    return outcome;
}

}  // namespace

AlignAllReport AlignAllSubModels(WorkingState& state, View& view, const AlignAllHooks& hooks) {
    AlignAllReport report;
    if (!state.AllLoaded()) return report;
    report.subModels = state.tiePointCount - 1;
    // Cleared once before the loop, so a Stop raised before this call does not end it.
    state.stopRequested = false;
    for (int32_t k = 1; k <= report.subModels; ++k) {
        // A "Stop" pressed between two sub-models starts no further one.
        view.ProcessEvents();
        if (state.stopRequested) {
            report.stopped = true;
            break;
        }
        hooks.starting(k, report.subModels);
        const std::string skipped = hooks.skip(k);
        if (!skipped.empty()) {
            // Not made current or run; its message is the hook's reason and its outcome the
            // default Refused.
            SubModelOutcome outcome;
            outcome.subModel = k;
            outcome.message = skipped;
            report.outcomes.push_back(outcome);
            hooks.ended(report.outcomes.back(), state);
            continue;
        }
        report.outcomes.push_back(AlignSubModel(state, view, k));
        hooks.ended(report.outcomes.back(), state);
        if (report.outcomes.back().outcome == RunOutcome::Stopped) {
            report.stopped = true;
            break;
        }
    }
    return report;
}

std::vector<std::string> AlignAllSummary(const AlignAllReport& report, double seconds) {
    std::vector<std::string> lines;
    lines.push_back("Aligned " + std::to_string(report.Aligned()) + " of " + std::to_string(report.subModels) +
                    " sub-models in " + FormatElapsed(seconds));
    if (report.stopped) {
        // 0 when no outcome was recorded, which gives "before sub-model 1".
        const int32_t last = report.outcomes.empty() ? 0 : report.outcomes.back().subModel;
        const bool during = !report.outcomes.empty() && report.outcomes.back().outcome == RunOutcome::Stopped;
        std::string line = "Stopped by \"Stop\" ";
        // With 22 sub-models, a stop after sub-model 5 completed reads "after sub-model 5;
        // sub-models 6 to 22 not run"; stopped during sub-model 21 reads "in sub-model 21;
        // sub-model 22 not run".
        line += during ? "in sub-model " + std::to_string(last) : last > 0 ? "after sub-model " + std::to_string(last)
                                                                            : std::string("before sub-model 1");
        if (last < report.subModels) {
            line += "; sub-model" + std::string(last + 1 < report.subModels ? "s " : " ") + std::to_string(last + 1) +
                    (last + 1 < report.subModels ? " to " + std::to_string(report.subModels) : std::string()) +
                    " not run";
        }
        lines.push_back(line);
    }
    const int32_t refused = report.Refused();
    lines.push_back(refused == 0 ? std::string("Refused: none") : "Refused: " + std::to_string(refused));
    for (const SubModelOutcome& o : report.outcomes) {
        if (o.outcome != RunOutcome::Refused) continue;
        lines.push_back("Sub-model " + std::to_string(o.subModel) + " not aligned: " + o.message);
        if (!o.advice.empty()) lines.push_back("    " + o.advice);
    }
    std::vector<std::string> warnings;
    // Warnings come only from completed runs and are gathered first, so their count line can
    // precede them.
    for (const SubModelOutcome& o : report.outcomes) {
        if (o.outcome != RunOutcome::Completed) continue;
        for (const std::string& w : FormatWarnings(o.diagnostics)) warnings.push_back("Warning: " + w);
    }
    lines.push_back(warnings.empty() ? std::string("Warnings: none")
                                     : "Warnings: " + std::to_string(warnings.size()));
    lines.insert(lines.end(), warnings.begin(), warnings.end());
    return lines;
}

}  // namespace lumbo

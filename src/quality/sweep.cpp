#include "quality/sweep.h"

#include <iterator>
#include <mutex>

#include "quality/parallel_jobs.h"

namespace lumbo {

std::vector<std::string> FlagReasons(const ModelRun& run, const LeaveOneOut& check) {
    std::vector<std::string> reasons;
    if (!run.refusals.empty()) reasons.push_back(std::to_string(run.refusals.size()) + " sub-model(s) refused");
    int32_t refusedFolds = 0;
    for (const Fold& f : check.folds) refusedFolds += f.aligned ? 0 : 1;
    if (refusedFolds > 0) reasons.push_back(std::to_string(refusedFolds) + " fold(s) refused");
    const RunWarning breaking[] = {RunWarning::ElasticityBelowOne, RunWarning::WindowZero,
                                   RunWarning::WindowBeyondSubModel, RunWarning::PileUp,
                                   RunWarning::ClosedCells};
    const char* const names[] = {"elasticity below 1", "window 0", "window beyond a sub-model", "pile-up",
                                 "closed cells"};
    for (size_t w = 0; w < std::size(breaking); ++w) {
        int32_t count = 0;
        for (const RunDiagnostics& d : run.diagnostics) {
            for (RunWarning x : d.warnings) count += x == breaking[w] ? 1 : 0;
        }
        if (count > 0) reasons.push_back(std::string(names[w]) + " in " + std::to_string(count) + " sub-model(s)");
    }
    return reasons;
}

SweepResult RunSweep(const ModelSnapshot& snapshot, const std::vector<SettingsOverrides>& settings, int32_t workers,
                     const Progress& progress) {
    SweepResult result;
    const WorkingState& state = snapshot.state;
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    for (int32_t r = 0; r < rows; ++r) {
        result.depths.push_back(state.result[r][0]);
        result.linearAges.push_back(state.result[r][1]);
    }
    const int32_t count = static_cast<int32_t>(settings.size());
    const int32_t folds = state.tiePointCount >= 3 ? state.tiePointCount - 2 : 0;
    const int32_t parts = folds + 1;
    std::vector<SettingResult> all(count);
    std::vector<int32_t> finishedParts(count, 0);
    for (int32_t s = 0; s < count; ++s) {
        all[s].settings = settings[s];
        all[s].check.folds.resize(folds);
    }
    std::mutex mutex;
    result.cancelled = !RunJobs(
        count * parts, JobWorkers(workers),
        [&](int32_t job) {
            const int32_t s = job / parts, part = job % parts;
            if (part == 0) {
                all[s].run = AlignWholeModel(snapshot, settings[s]);
            } else {
                all[s].check.folds[part - 1] = RunFold(snapshot, settings[s], part);
            }
            std::lock_guard<std::mutex> lock(mutex);
            ++finishedParts[s];
        },
        progress);
    for (int32_t s = 0; s < count; ++s) {
        if (finishedParts[s] != parts) continue;
        SettingResult& r = all[s];
        Summarise(r.check);
        r.flagReasons = FlagReasons(r.run, r.check);
        r.flagged = !r.flagReasons.empty();
        result.settings.push_back(std::move(r));
    }
    return result;
}

}  // namespace lumbo

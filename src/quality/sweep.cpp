/*
 * Runs a grid of settings as independent jobs and judges each setting. RunSweep splits every
 * setting into one whole-model job and one job per leave-one-out fold, and runs them on worker
 * threads. Each setting's parts are collected into a shared slot guarded by a mutex. Afterwards
 * only settings whose parts all finished are summarised and flagged. FlagReasons turns refusals
 * and breaking warnings into short reasons.
 */
#include "quality/sweep.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>

#include "core/errors.h"
#include "core/job_memory.h"
#include "core/memory_guard.h"

namespace lumbo {

std::vector<std::string> FlagReasons(const ModelRun& run, const LeaveOneOut& check) {
    std::vector<std::string> reasons;
    if (!run.refusals.empty()) reasons.push_back(std::to_string(run.refusals.size()) + " sub-model(s) refused");
    int32_t refusedFolds = 0;
    for (const Fold& f : check.folds) refusedFolds += f.aligned ? 0 : 1;
    if (refusedFolds > 0) reasons.push_back(std::to_string(refusedFolds) + " fold(s) refused");
    // The two arrays pair up by position, and each sub-model showing a warning counts once toward
    // that warning's total.
    const RunWarning breaking[] = {RunWarning::ElasticityBelowOne, RunWarning::WindowZero,
                                   RunWarning::WindowBeyondSubModel, RunWarning::PileUp,
                                   RunWarning::ClosedCells};
    const char* const names[] = {"elasticity below 1", "window 0", "window beyond a sub-model", "pile-up",
                                 "closed cells"};
    for (size_t w = 0; w < std::size(breaking); ++w) {
        int32_t count = 0;
        for (const RunDiagnostics& d : run.diagnostics) count += HasFinding(d, breaking[w]) ? 1 : 0;
        if (count > 0) reasons.push_back(std::string(names[w]) + " in " + std::to_string(count) + " sub-model(s)");
    }
    return reasons;
}

namespace {

// Why a job ended without its result, as the row shows it.
std::string JobFailure(const std::exception& e) {
    // An allocation failure is reported with a fixed phrase; any other exception keeps its own
    // what() text.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
    return e.what();
}

// What a finished setting keeps until the sweep ends: the age of every
// sample, its folds and the diagnostics of every sub-model.
long double SettingBytes(const WorkingState& state, int32_t folds) {
    // Per setting: the struct itself, 8 bytes per sample age, one Fold per fold, and one
    // RunDiagnostics per sub-model (tie points minus one, at least 0).
    return sizeof(SettingResult) + 8.0L * state.dataCount + static_cast<long double>(folds) * sizeof(Fold) +
           static_cast<long double>(std::max(state.tiePointCount - 1, 0)) * sizeof(RunDiagnostics);
}

}  // namespace

SweepResult RunSweep(const ModelSnapshot& snapshot, const std::vector<SettingsOverrides>& settings, int32_t workers,
                     const Progress& progress) {
    SweepResult result;
    const WorkingState& state = snapshot.state;
    // Depths and linear ages come from the first two columns of the result table, over no more
    // rows than there are data samples.
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    for (int32_t r = 0; r < rows; ++r) {
        result.depths.push_back(state.result[r][0]);
        result.linearAges.push_back(state.result[r][1]);
    }
    // There is one fold per inner tie point: 5 tie points give 3 folds and 4 parts per setting,
    // while fewer than 3 tie points give no folds and a single part.
    const int32_t folds = state.tiePointCount >= 3 ? state.tiePointCount - 2 : 0;
    const int64_t parts = folds + 1;
    const int64_t jobs = static_cast<int64_t>(settings.size()) * parts;
    if (jobs > INT32_MAX) {
        throw LumboError("A sweep of " + std::to_string(settings.size()) + " settings and " + std::to_string(folds) +
                         " folds would be " + std::to_string(jobs) + " alignments, more than 2147483647");
    }
    // Decided before anything runs: the results of every setting must fit.
    EnsureMemoryFor(static_cast<long double>(settings.size()) * SettingBytes(state, folds), "the results of this sweep");
    const int32_t count = static_cast<int32_t>(settings.size());

    // A setting's result is made when its first job starts and is complete
    // when its last one ends; nothing is held for settings not yet reached.
    std::vector<std::unique_ptr<SettingResult>> results(count);
    std::vector<int32_t> finishedParts(count, 0);
    std::mutex mutex;
    // Creation happens under the mutex because jobs of one setting may arrive together. The
    // returned reference is used after the lock is released; the object behind the unique_ptr does
    // not move, and each job writes only its own part.
    const auto resultOf = [&](int32_t s) -> SettingResult& {
        std::lock_guard<std::mutex> lock(mutex);
        if (!results[s]) {
            results[s] = std::make_unique<SettingResult>();
            results[s]->settings = settings[s];
            results[s]->check.folds.resize(folds);
        }
        return *results[s];
    };
    result.jobs = RunJobs(
        static_cast<int32_t>(jobs), JobWorkers(workers),
        [&](int32_t job) {
            // Job j is setting j / parts and part j % parts: with 4 parts, job 9 is setting 2,
            // part 1, its first fold. Part 0 is the whole-model run.
            const int32_t s = static_cast<int32_t>(job / parts), part = static_cast<int32_t>(job % parts);
            SettingResult& r = resultOf(s);
            // A job that fails is that job's refusal; the others stand.
            if (part == 0) {
                try {
                    r.run = AlignWholeModel(snapshot, settings[s]);
                } catch (const JobCancelled&) {
                    // Cancellation propagates out to RunJobs; any other exception becomes this
                    // job's refusal.
                    throw;
                } catch (const std::exception& e) {
                    r.run = ModelRun();
                    // A failed run keeps the linear ages, so its ages still line up with the
                    // sweep's depths.
                    r.run.ages = result.linearAges;
                    RefuseEverySubModel(state, JobFailure(e), r.run);
                }
            } else {
                try {
                    r.check.folds[part - 1] = RunFold(snapshot, settings[s], part);
                } catch (const JobCancelled&) {
                    throw;
                } catch (const std::exception& e) {
                    Fold fold = FoldOf(snapshot.state, part);
                    fold.refusal = JobFailure(e);
                    r.check.folds[part - 1] = std::move(fold);
                }
            }
            std::lock_guard<std::mutex> lock(mutex);
            ++finishedParts[s];
        },
        progress);
    result.cancelled = !result.jobs.finished;
    for (int32_t s = 0; s < count; ++s) {
        // Settings with an unfinished part, as after a cancel, are dropped, and so are settings
        // never reached, whose count is 0.
        if (finishedParts[s] != parts) continue;
        SettingResult& r = *results[s];
        Summarise(r.check);
        r.flagReasons = FlagReasons(r.run, r.check);
        r.flagged = !r.flagReasons.empty();
        // The result is moved out and its slot freed immediately, so finished results are not held
        // twice.
        result.settings.push_back(std::move(r));
        results[s].reset();
    }
    return result;
}

bool SettingAligned(const SettingResult& setting) {
    return !setting.run.diagnostics.empty() || setting.check.usedFolds > 0;
}

}  // namespace lumbo

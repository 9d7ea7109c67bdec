/*
 * Drops each interior tie point p in turn from a copy of the snapshot's state and aligns the
 * merged sub-model p. The aligned age at p's depth is then set beside p's own age and the linear
 * age from its neighbours. RunLeaveOneOut spreads folds over RunJobs, each writing only its own
 * slot, and Summarise takes RMS errors over the folds that aligned. FoldOf reads tie points p-1
 * and p+1, hence the three-tie-point minimum and fold f standing for tie point f+1.
 */
#include "quality/leave_one_out.h"

#include <cmath>
#include <exception>
#include <new>

#include "core/errors.h"
#include "core/job_memory.h"
#include "quality/model_run.h"
#include "quality/parallel_jobs.h"

namespace lumbo {

// One index is erased from depths, times and settings so the three stay in step; erasing record p
// keeps record p-1, the merged sub-model's first half.
void DropTiePoint(WorkingState& state, int32_t p) {
    state.tieDepths.erase(state.tieDepths.begin() + p);
    state.tieTimes.erase(state.tieTimes.begin() + p);
    state.subModelSettings.erase(state.subModelSettings.begin() + p);
    state.tiePointCount -= 1;
    state.currentSubModel = p;
}

Fold FoldOf(const WorkingState& original, int32_t p) {
    Fold fold;
    fold.tiePoint = p;
    fold.depth = original.tieDepths[p];
    fold.age = original.tieTimes[p];
    const double z0 = original.tieDepths[p - 1], z1 = original.tieDepths[p + 1];
    const double t0 = original.tieTimes[p - 1], t1 = original.tieTimes[p + 1];
    // Neighbours at depths 10 and 20 with ages 100 and 140, and p at depth 15, give 100 + 0.5 * 40
    // = 120.
    fold.linearAge = t0 + (fold.depth - z0) / (z1 - z0) * (t1 - t0);
    return fold;
}

Fold RunFold(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t p) {
    const WorkingState& original = snapshot.state;
    Fold fold = FoldOf(original, p);

    // Each fold works on its own full copy, so folds on different threads share no mutable state.
    WorkingState state = original;
    DropTiePoint(state, p);
    ModelRun run;
    try {
        // The band is set after the drop, so it comes from the merged interval's tie points; a
        // LumboError refuses only this fold.
        ApplyRateBand(state, overrides);
    } catch (const LumboError& e) {
        fold.refusal = e.what();
        return fold;
    }
    if (AlignSubModel(state, overrides, snapshot.dataInterval, p, run)) {
        fold.aligned = true;
        fold.alignedAge = state.gridTimeInterpolant.Calc(fold.depth);
        // run starts empty and AlignSubModel adds one diagnostics entry on success or one refusal
        // otherwise, so front() is that entry.
        fold.diagnostics = run.diagnostics.front();
    } else {
        fold.refusal = run.refusals.front().message;
    }
    return fold;
}

void Summarise(LeaveOneOut& result) {
    long double aligned = 0, linear = 0;
    int32_t n = 0;
    for (const Fold& f : result.folds) {
        if (!f.aligned) continue;
        // Refused folds are skipped in both sums, so the two RMS cover the same folds.
        aligned += static_cast<long double>(f.AlignedError()) * f.AlignedError();
        linear += static_cast<long double>(f.LinearError()) * f.LinearError();
        ++n;
    }
    result.usedFolds = n;
    // With no aligned fold, both RMS stay NaN instead of dividing by zero.
    result.alignedRms = n > 0 ? static_cast<double>(std::sqrt(aligned / n)) : std::nan("");
    result.linearRms = n > 0 ? static_cast<double>(std::sqrt(linear / n)) : std::nan("");
}

LeaveOneOut RunLeaveOneOut(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t workers,
                           const Progress& progress) {
    const int32_t tiePoints = snapshot.state.tiePointCount;
    if (tiePoints < 3) {
        throw LumboError("The leave-one-out check needs at least three tie points; the time model has " +
                         std::to_string(tiePoints));
    }
    LeaveOneOut result;
    // n tie points give n - 2 folds; three give one fold, for tie point 1.
    const int32_t count = tiePoints - 2;
    result.folds.resize(count);
    std::vector<char> ran(count, 0);
    result.jobs = RunJobs(
        count, JobWorkers(workers),
        [&](int32_t f) {
            // A fold that fails (out of memory) is refused with the reason;
            // the other folds stand.
            try {
                result.folds[f] = RunFold(snapshot, overrides, f + 1);
            } catch (const JobCancelled&) {
                // Rethrown so RunJobs counts the fold as given up; ran[f] stays 0.
                throw;
            } catch (const std::exception& e) {
                // A failed fold still gets its depth, age and linear age, with aligned false so
                // Summarise skips it.
                result.folds[f] = FoldOf(snapshot.state, f + 1);
                result.folds[f].refusal = dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what();
            }
            ran[f] = 1;
        },
        progress);
    result.cancelled = !result.jobs.finished;
    if (result.cancelled) {
        std::vector<Fold> finished;
        for (int32_t f = 0; f < count; ++f) {
            if (ran[f]) finished.push_back(result.folds[f]);
        }
        // Folds never started hold default values, so only those that ran are kept, in index
        // order.
        result.folds = std::move(finished);
    }
    Summarise(result);
    return result;
}

}  // namespace lumbo

/*
 * Builds a job's snapshot without the large matrices, and resets sub-models and result ages to
 * what a time-model load gives.
 */
#include "ui/job_snapshot.h"

#include <algorithm>
#include <utility>

#include "core/linear_interpolant.h"
#include "core/numbers.h"
#include "core/time_model.h"

namespace lumbo {

ModelSnapshot SnapshotForJob(WorkingState& state, const View& view) {
    struct Aside {
        WorkingState& state;
        Matrix cost, d;
        // Moves cost and accumulated out of the state; the destructor moves them back even if
        // TakeSnapshot throws.
        explicit Aside(WorkingState& s) : state(s), cost(std::move(s.cost)), d(std::move(s.accumulated)) {}
        ~Aside() {
            state.cost = std::move(cost);
            state.accumulated = std::move(d);
        }
    } aside(state);
    return TakeSnapshot(state, view);
}

void ResetToTimeModelLoad(WorkingState& state) {
    if (state.tiePointCount < 2 || state.tieDepths.size() < static_cast<size_t>(state.tiePointCount)) return;
    const int32_t last = state.tiePointCount - 1;
    const SubModelSettings defaults =
        DefaultSettingsRecord(state.tieDepths[0], state.tieDepths[last], state.tieTimes[0], state.tieTimes[last]);
    // One record per interval between tie points, so 3 tie points give 2 sub-models.
    state.subModelSettings.assign(static_cast<size_t>(last), defaults);

    LinearInterpolant ages, target;
    ages.Build(state.tieDepths, state.tieTimes);
    target.Build(state.targetTimes, state.targetValues);
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    // Only a four-column result is rewritten: column 1 becomes the tie points' linear age at the
    // depth in column 0, and column 3 the target at that age.
    for (int32_t r = 0; state.result.Cols() == 4 && r < rows; ++r) {
        state.result[r][1] = ages.Calc(state.result[r][0]);
        state.result[r][3] = target.Calc(state.result[r][1]);
    }
}

}  // namespace lumbo

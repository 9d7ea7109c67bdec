#include "ui/job_snapshot.h"

#include <algorithm>
#include <utility>

#include "core/linear_interpolant.h"
#include "core/numbers.h"

namespace lumbo {

ModelSnapshot SnapshotForJob(WorkingState& state, const View& view) {
    struct Aside {
        WorkingState& state;
        Matrix cost, d;
        explicit Aside(WorkingState& s) : state(s), cost(std::move(s.Cost)), d(std::move(s.D)) {}
        ~Aside() {
            state.Cost = std::move(cost);
            state.D = std::move(d);
        }
    } aside(state);
    return TakeSnapshot(state, view);
}

void ResetToTimeModelLoad(WorkingState& state) {
    if (state.N_TModel < 2 || state.TModel.size() < static_cast<size_t>(state.N_TModel)) return;
    const int32_t last = state.N_TModel - 1;
    const double meanRate = (state.TModel[last] - state.TModel[0]) / (state.TModel_T[last] - state.TModel_T[0]);
    TMyParams defaults;
    defaults.MinRate = RoundTo4(meanRate / 5);
    defaults.MaxRate = RoundTo4(meanRate * 10);
    state.MyParams.assign(static_cast<size_t>(last), defaults);

    LinearInterpolant ages, target;
    ages.Build(state.TModel, state.TModel_T);
    target.Build(state.Target_T, state.Target);
    const int32_t rows = std::min(state.N_Data, state.Result.Rows());
    for (int32_t r = 0; state.Result.Cols() == 4 && r < rows; ++r) {
        state.Result[r][1] = ages.Calc(state.Result[r][0]);
        state.Result[r][3] = target.Calc(state.Result[r][1]);
    }
}

}  // namespace lumbo

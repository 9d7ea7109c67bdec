#include "quality/recommended_result.h"

#include "core/linear_interpolant.h"
#include "io/result_file.h"

namespace lumbo {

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

}  // namespace lumbo

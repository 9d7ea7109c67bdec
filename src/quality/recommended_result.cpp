#include "quality/recommended_result.h"

#include "core/linear_interpolant.h"
#include "io/result_file.h"

namespace lumbo {

void SaveRecommendedResult(const ModelSnapshot& snapshot, const Recommendation& rec, const std::string& file) {
    WorkingState state = snapshot.state;
    if (!rec.linear) {
        LinearInterpolant target;
        target.Build(state.targetTimes, state.targetValues);
        for (size_t k = 0; k < rec.ages.size(); ++k) {
            state.result[k][1] = rec.ages[k];
            state.result[k][3] = target.Calc(rec.ages[k]);
        }
    }
    SaveResult(state, file);
}

}  // namespace lumbo

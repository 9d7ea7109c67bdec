/*
 * Builds the result table for a sweep's recommendation from a copy of the snapshot's working
 * state. When median ages are recommended, it first overwrites each row's age and target columns.
 * SaveRecommendedResult writes that text with one atomic file write.
 */
#include "quality/recommended_result.h"

#include "core/linear_interpolant.h"
#include "io/atomic_file.h"
#include "io/result_file.h"

namespace lumbo {

std::string RecommendedResultText(const ModelSnapshot& snapshot, const Recommendation& rec) {
    WorkingState state = snapshot.state;
    if (!rec.linear) {
        LinearInterpolant target;
        target.Build(state.targetTimes, state.targetValues);
        // Column 1 takes the recommended age and column 3 the target interpolated at that age;
        // rows past rec.ages.size() keep their snapshot values.
        for (size_t k = 0; k < rec.ages.size(); ++k) {
            state.result[k][1] = rec.ages[k];
            state.result[k][3] = target.Calc(rec.ages[k]);
        }
    }
    return ResultText(state);
}

void SaveRecommendedResult(const ModelSnapshot& snapshot, const Recommendation& rec, const std::string& file) {
    WriteFileAtomically(file, RecommendedResultText(snapshot, rec));
}

}  // namespace lumbo

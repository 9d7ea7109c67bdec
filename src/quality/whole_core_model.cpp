/*
 * Gathers the whole-record age-depth model from the working state's result rows. AlignedSubModels
 * finds the sub-models holding a row whose age differs from the tie points' linear age.
 * BuildWholeCoreModel then gives each row to the first aligned sub-model enclosing it, collects
 * those rows as samples with their linear ages, and forms one rate step for each consecutive pair
 * of such rows. Both functions build the same linear interpolant over the tie points, so an
 * untouched row compares equal to it exactly. Without usable result rows, only the tie points come
 * out.
 */
#include "quality/whole_core_model.h"

#include <algorithm>

#include "core/linear_interpolant.h"

namespace lumbo {

namespace {

// Column 0 is read as depth and column 1 as age, so both must exist, with one row for each data
// sample and matching dataDepths; otherwise no row is read at all.
bool HasResultRows(const WorkingState& state) {
    return state.TimeModelLoaded() && state.dataCount > 0 && state.result.Rows() == state.dataCount &&
           state.result.Cols() >= 2 && state.dataDepths.size() == static_cast<size_t>(state.dataCount);
}

LinearInterpolant LinearAges(const WorkingState& state) {
    LinearInterpolant linear;
    linear.Build(state.tieDepths, state.tieTimes);
    return linear;
}

// Tie arrays of unequal length are cut to the shorter one; a single tie point gives zero
// sub-models, and none gives -1, so the loop in AlignedSubModels does not run.
int32_t SubModelCount(const WorkingState& state) {
    return static_cast<int32_t>(std::min(state.tieDepths.size(), state.tieTimes.size())) - 1;
}

}  // namespace

std::vector<int32_t> AlignedSubModels(const WorkingState& state) {
    std::vector<int32_t> aligned;
    if (!HasResultRows(state)) return aligned;
    // The same interpolant the time-model load fills the rows with: an
    // untouched row equals it bit for bit.
    const LinearInterpolant linear = LinearAges(state);
    const int32_t subModels = SubModelCount(state);
    for (int32_t k = 1; k <= subModels; ++k) {
        const double top = state.tieDepths[k - 1], bottom = state.tieDepths[k];
        for (int32_t r = 0; r < state.dataCount; ++r) {
            const double depth = state.result[r][0];
            // Rows lying exactly on a tie point are skipped, so only ages strictly inside the
            // sub-model decide whether it is aligned.
            if (!(top < depth && depth < bottom)) continue;
            // The comparison is exact; one differing row is enough, so the scan of this sub-model
            // stops there.
            if (state.result[r][1] != linear.Calc(depth)) {
                aligned.push_back(k);
                break;
            }
        }
    }
    return aligned;
}

WholeCoreModel BuildWholeCoreModel(const WorkingState& state) {
    WholeCoreModel model;
    const size_t ties = std::min(state.tieDepths.size(), state.tieTimes.size());
    for (size_t k = 0; k < ties; ++k) {
        model.tiePoints.push_back({static_cast<int32_t>(k + 1), state.tieDepths[k], state.tieTimes[k]});
    }
    model.alignedSubModels = AlignedSubModels(state);
    if (model.alignedSubModels.empty()) return model;

    const LinearInterpolant linear = LinearAges(state);
    // Each row by the first aligned sub-model whose tie points enclose it;
    // a row on the tie point between two aligned sub-models is drawn once.
    std::vector<int32_t> rowSubModel(static_cast<size_t>(state.dataCount), 0);
    // The bounds are closed here, unlike in AlignedSubModels, so rows on tie points are drawn too;
    // because alignedSubModels ascends, the shallower sub-model wins a shared tie point.
    for (int32_t r = 0; r < state.dataCount; ++r) {
        const double depth = state.result[r][0];
        for (int32_t k : model.alignedSubModels) {
            if (state.tieDepths[k - 1] <= depth && depth <= state.tieDepths[k]) {
                rowSubModel[static_cast<size_t>(r)] = k;
                break;
            }
        }
    }
    int32_t previousRow = -1;
    bool chained = false;  // the last step ends at previousRow
    for (int32_t r = 0; r < state.dataCount; ++r) {
        const int32_t k = rowSubModel[static_cast<size_t>(r)];
        // A zero means the row lies in no aligned sub-model.
        if (k == 0) {
            previousRow = -1;  // a break in the aligned record
            chained = false;
            continue;
        }
        const double depth = state.result[r][0], age = state.result[r][1];
        model.samples.push_back({k, depth, age, linear.Calc(depth)});
        if (previousRow >= 0) {
            const double d0 = state.result[previousRow][0], a0 = state.result[previousRow][1];
            // The rate is depth per age: depths 10 to 12 over ages 100 to 104 give 0.5. Equal ages
            // divide by zero and give the infinite or not-a-number rate of a hiatus.
            const double rate = (depth - d0) / (age - a0);
            model.rateByDepth.push_back({d0, depth, rate, chained});
            model.rateByAge.push_back({a0, age, rate, chained});
            // Only the first step after a break keeps joinsPrevious false; each later step joins
            // the one before it.
            chained = true;
        }
        previousRow = r;
    }
    return model;
}

}  // namespace lumbo

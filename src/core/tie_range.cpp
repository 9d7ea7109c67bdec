/*
 * Compares each tie point of the loaded time model with the span of the data's depths and with the
 * span of the target's ages. It words the results as the load-time warning and as the reason a
 * single sub-model is left unaligned. The spans are inclusive, so a tie point exactly at the end
 * of a series lies inside. Tie points are numbered from 1 in every output.
 */
#include "core/tie_range.h"

#include <algorithm>

#include "core/numbers.h"

namespace lumbo {
namespace {

struct Span {
    double lo = 0, hi = 0;
    bool Holds(double x) const { return x >= lo && x <= hi; }
};

// Takes the first and the last depth, relying on data depths in increasing order; it is only
// called after an AllLoaded check.
Span DataSpan(const WorkingState& state) { return {state.dataDepths.front(), state.dataDepths.back()}; }

// The target's positions may run either way.
Span TargetSpan(const WorkingState& state) {
    const auto [lo, hi] = std::minmax_element(state.targetTimes.begin(), state.targetTimes.end());
    return {*lo, *hi};
}

std::string TieWhere(const WorkingState& state, int32_t number) {
    const size_t i = static_cast<size_t>(number - 1);
    return "tie point " + std::to_string(number) + " (depth " + FormatGeneral(state.tieDepths[i]) + ", age " +
           FormatGeneral(state.tieTimes[i]) + ")";
}

}  // namespace

std::vector<TieOutside> TiePointsOutside(const WorkingState& state) {
    std::vector<TieOutside> outside;
    // When depths and ages differ in count, the function gives no entries at all.
    if (!state.AllLoaded() || state.tieDepths.size() != state.tieTimes.size()) return outside;
    const Span data = DataSpan(state), target = TargetSpan(state);
    for (size_t i = 0; i < state.tieDepths.size(); ++i) {
        TieOutside tie{static_cast<int32_t>(i + 1), !data.Holds(state.tieDepths[i]), !target.Holds(state.tieTimes[i])};
        if (tie.pastData || tie.pastTarget) outside.push_back(tie);
    }
    return outside;
}

std::string TiePointsOutsideWarning(const WorkingState& state) {
    const std::vector<TieOutside> outside = TiePointsOutside(state);
    if (outside.empty()) return {};
    bool pastData = false, pastTarget = false;
    std::string names;
    for (size_t k = 0; k < outside.size(); ++k) {
        // Joins the names with commas and a final " and ": three names read "tie point 2 (...),
        // tie point 5 (...) and tie point 7 (...)".
        if (k > 0) names += k + 1 == outside.size() ? " and " : ", ";
        names += TieWhere(state, outside[k].number);
        pastData = pastData || outside[k].pastData;
        pastTarget = pastTarget || outside[k].pastTarget;
    }
    const Span data = DataSpan(state), target = TargetSpan(state);
    std::string where;
    if (pastData) where = "the data (depths " + FormatGeneral(data.lo) + " to " + FormatGeneral(data.hi) + ")";
    // When both flags are set, this reads "the data (...) or the target (...)".
    if (pastTarget) {
        where += std::string(pastData ? " or " : "") + "the target (ages " + FormatGeneral(target.lo) + " to " +
                 FormatGeneral(target.hi) + ")";
    }
    // Capitalises the leading "tie" of the first name; names is not empty here, because outside
    // holds at least one entry.
    names[0] = 'T';
    return names + (outside.size() == 1 ? " lies" : " lie") + " outside " + where +
           ": the sub-models " + (outside.size() == 1 ? "it ends" : "they end") + " are left unaligned";
}

std::string SubModelOutsideReason(const WorkingState& state, int32_t k) {
    // Sub-model k runs from tie point k to tie point k + 1, so k must lie in 1 .. tiePointCount -
    // 1; for k = 3, tie points 3 and 4 are checked.
    if (!state.AllLoaded() || k < 1 || k >= state.tiePointCount) return {};
    const Span data = DataSpan(state), target = TargetSpan(state);
    std::string reasons;
    for (int32_t number : {k, k + 1}) {
        const size_t i = static_cast<size_t>(number - 1);
        const double depth = state.tieDepths[i], age = state.tieTimes[i];
        std::string why;
        // The depth tests are strict, so a tie depth equal to the first or the last sample lies
        // inside.
        if (depth < data.lo) why = "above the first data sample (depth " + FormatGeneral(data.lo) + ")";
        if (depth > data.hi) why = "past the last data sample (depth " + FormatGeneral(data.hi) + ")";
        if (!target.Holds(age)) {
            why += std::string(why.empty() ? "" : " and ") + "outside the target's ages (" + FormatGeneral(target.lo) +
                   " to " + FormatGeneral(target.hi) + ")";
        }
        // A tie point inside both spans adds nothing; the reasons of the two tie points are joined
        // with "; ".
        if (why.empty()) continue;
        reasons += std::string(reasons.empty() ? "" : "; ") + TieWhere(state, number) + " lies " + why;
    }
    if (reasons.empty()) return {};
    return reasons + ": the series would only be extrapolated there";
}

}  // namespace lumbo

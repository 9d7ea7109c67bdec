/*
 * Edits a time model's tie points and carries each sub-model's work across the edit. The With...
 * functions build new TiePoints lists without touching the state, and TiePointProblem checks a
 * list. ApplyTiePoints matches each new sub-model (the span between consecutive tie points) to an
 * old one with exactly the same bounds (kept), or to a fitting SubModelMemory from `restore`
 * (restored); any other sub-model is reset to the linear tie mapping. Result rows hold depth,
 * time, data value and target value in columns 0 to 3. Old sub-models that are not kept come back
 * in the outcome as memories. The state changes only after everything has been computed.
 */
#include "core/tie_point_edit.h"

#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "core/errors.h"
#include "core/linear_interpolant.h"
#include "core/numbers.h"
#include "core/time_model.h"

namespace lumbo {
namespace {

// The two tie points that bound a sub-model, compared exactly.
struct Bounds {
    double depth0, age0, depth1, age1;
    bool operator==(const Bounds& o) const {
        return depth0 == o.depth0 && age0 == o.age0 && depth1 == o.depth1 && age1 == o.age1;
    }
};

Bounds BoundsOf(const std::vector<double>& depths, const std::vector<double>& ages, size_t subModel) {
    // subModel counts from 1 and spans the tie points subModel - 1 and subModel. Example: depths
    // {0, 5, 9} with subModel 2 give the bounds at depths 5 and 9.
    return {depths[subModel - 1], ages[subModel - 1], depths[subModel], ages[subModel]};
}

Bounds BoundsOf(const SubModelMemory& m) { return {m.depth0, m.age0, m.depth1, m.age1}; }

// Result rows whose depths lie in [depth0, depth1]: [first, last).
struct RowSpan {
    size_t first = 0, last = 0;
};

RowSpan RowsWithin(const std::vector<double>& dataT, double depth0, double depth1) {
    // dataT must be sorted ascending. Both ends are inclusive, so a row exactly at a shared tie
    // depth lies in two neighbouring spans. Example: {1, 2, 3, 4} with [2, 3] gives rows 1 and 2.
    const auto lo = std::lower_bound(dataT.begin(), dataT.end(), depth0);
    const auto hi = std::upper_bound(lo, dataT.end(), depth1);
    return {static_cast<size_t>(lo - dataT.begin()), static_cast<size_t>(hi - dataT.begin())};
}

// The sub-model (from 1) of the previous list bounded exactly like new
// sub-model j, or 0.
size_t MatchingSubModel(const WorkingState& state, const Bounds& wanted) {
    if (state.tiePointCount < 2) return 0;
    const auto end = state.tieDepths.end() - 1;  // a sub-model starts at any tie point but the last
    // Tie depths strictly increase, so the lower_bound hit is the only tie point where a sub-model
    // can start at depth0. All four bounds must then match exactly. Example: tieDepths {0, 5, 9}
    // and depth0 5 give k = 2.
    const auto it = std::lower_bound(state.tieDepths.begin(), end, wanted.depth0);
    if (it == end || *it != wanted.depth0) return 0;
    const size_t k = static_cast<size_t>(it - state.tieDepths.begin()) + 1;
    return BoundsOf(state.tieDepths, state.tieTimes, k) == wanted ? k : 0;
}

// Whether a memory's rows are still the loaded data's rows inside its bounds.
bool MemoryFits(const SubModelMemory& m, const std::vector<double>& dataT) {
    // The data may have been reloaded since the memory was taken. The memory fits only if its
    // first row, its row count, its column sizes and every row depth are unchanged.
    const RowSpan rows = RowsWithin(dataT, m.depth0, m.depth1);
    if (m.firstRow < 0 || rows.first != static_cast<size_t>(m.firstRow)) return false;
    if (rows.last - rows.first != m.rowDepths.size()) return false;
    if (m.times.size() != m.rowDepths.size() || m.targetValues.size() != m.rowDepths.size()) return false;
    return std::equal(m.rowDepths.begin(), m.rowDepths.end(), dataT.begin() + static_cast<std::ptrdiff_t>(rows.first));
}

// Captures sub-model k's bounds, its settings record, and the time and target-value columns of its
// rows, so that a later edit can restore them.
SubModelMemory Remember(const WorkingState& state, size_t k) {
    SubModelMemory m;
    const Bounds b = BoundsOf(state.tieDepths, state.tieTimes, k);
    m.depth0 = b.depth0;
    m.age0 = b.age0;
    m.depth1 = b.depth1;
    m.age1 = b.age1;
    m.record = state.subModelSettings[k - 1];
    const RowSpan rows = RowsWithin(state.dataDepths, b.depth0, b.depth1);
    m.firstRow = static_cast<int32_t>(rows.first);
    for (size_t r = rows.first; r < rows.last; ++r) {
        m.rowDepths.push_back(state.dataDepths[r]);
        m.times.push_back(state.result[r][1]);
        m.targetValues.push_back(state.result[r][3]);
    }
    return m;
}

std::string Number(double value) { return FormatGeneral(value); }

}  // namespace

TiePoints CurrentTiePoints(const WorkingState& state) { return {state.tieDepths, state.tieTimes}; }

TiePoints WithTiePointAdded(const TiePoints& points, double depth, double age) {
    TiePoints out = points;
    // upper_bound places a new point after any point at an equal depth. TiePointProblem then
    // refuses the repeated depth. Example: depths {0, 10} plus 5 give {0, 5, 10}, with the age
    // inserted at index 1.
    const auto at = std::upper_bound(out.depths.begin(), out.depths.end(), depth);
    const auto index = at - out.depths.begin();
    out.depths.insert(at, depth);
    out.ages.insert(out.ages.begin() + index, age);
    return out;
}

TiePoints WithTiePointMoved(const TiePoints& points, size_t index, double depth, double age) {
    TiePoints out = points;
    // An index out of range returns an unchanged copy.
    if (index < out.Count()) {
        out.depths[index] = depth;
        out.ages[index] = age;
    }
    return out;
}

TiePoints WithTiePointRemoved(const TiePoints& points, size_t index) {
    TiePoints out = points;
    if (index < out.Count()) {
        out.depths.erase(out.depths.begin() + static_cast<std::ptrdiff_t>(index));
        out.ages.erase(out.ages.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return out;
}

TiePoints WithTiePointsMerged(const TiePoints& points, const TiePoints& added) {
    TiePoints out = points;
    // The loop stops at the shorter of the added depths and ages. A depth already present only has
    // its age replaced; any other depth is inserted in order.
    for (size_t k = 0; k < added.Count() && k < added.ages.size(); ++k) {
        const auto at = std::lower_bound(out.depths.begin(), out.depths.end(), added.depths[k]);
        if (at != out.depths.end() && *at == added.depths[k]) {
            out.ages[static_cast<size_t>(at - out.depths.begin())] = added.ages[k];
        } else {
            out = WithTiePointAdded(out, added.depths[k], added.ages[k]);
        }
    }
    return out;
}

TiePoints SortedByDepth(const TiePoints& points) {
    std::vector<size_t> order(points.Count());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // The sort is stable, so points at equal depths keep their input order. An index without an
    // age gets age 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return points.depths[a] < points.depths[b]; });
    TiePoints out;
    for (size_t k : order) {
        out.depths.push_back(points.depths[k]);
        out.ages.push_back(k < points.ages.size() ? points.ages[k] : 0);
    }
    return out;
}

// The checks run in this order: matching sizes, count, finiteness, first against last age, then
// each consecutive pair. Ages need not increase; they must only differ between neighbours.
// Example: depths {0, 5, 5} are reported as tie points 2 and 3 at 5 and 5.
std::string TiePointProblem(const TiePoints& points) {
    const size_t n = points.Count();
    if (points.ages.size() != n) return "Every tie point needs a depth and an age";
    if (n < 2) {
        return "A time model needs at least two tie points; the edit would leave " + std::to_string(n);
    }
    for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(points.depths[k]) || !std::isfinite(points.ages[k])) {
            return "Tie point " + std::to_string(k + 1) + ": the depth and the age must be finite numbers";
        }
    }
    if (points.ages.front() == points.ages.back()) {
        return "The first and the last tie point would share the age " + Number(points.ages.front()) +
               " (no mean sedimentation rate)";
    }
    for (size_t k = 1; k < n; ++k) {
        const std::string pair = std::to_string(k) + " and " + std::to_string(k + 1);
        if (!(points.depths[k] > points.depths[k - 1])) {
            return "The depths of the tie points must increase, but tie points " + pair + " would be at " +
                   Number(points.depths[k - 1]) + " and " + Number(points.depths[k]);
        }
        if (points.ages[k] == points.ages[k - 1]) {
            return "Tie points " + pair + " would share the age " + Number(points.ages[k]) +
                   " (an infinite sedimentation rate)";
        }
    }
    return {};
}

TiePointEditOutcome ApplyTiePoints(WorkingState& state, View& view, const TiePoints& points,
                                   const std::vector<SubModelMemory>& restore, int32_t wanted) {
    TiePointEditOutcome outcome;
    if (!state.DataLoaded() || !state.TargetLoaded()) {
        // The outcome returns with applied still false, and nothing has changed.
        view.ShowMessage("Import Data and Target first!");
        return outcome;
    }
    const std::string problem = TiePointProblem(points);
    // An invalid list throws before anything is computed or changed.
    if (!problem.empty()) throw InputError(problem);

    const size_t n = points.Count();
    const size_t subModels = n - 1;
    // hadModel requires the state's tie lists and settings to agree in size. haveRows additionally
    // requires one four-column result row per data sample, which keeping and remembering row
    // values depend on.
    const bool hadModel = state.TimeModelLoaded() && state.tiePointCount >= 2 &&
                          static_cast<size_t>(state.tiePointCount) == state.tieDepths.size() &&
                          state.subModelSettings.size() + 1 == state.tieDepths.size();
    const bool haveRows = hadModel && state.result.Rows() == state.dataCount && state.result.Cols() == 4;

    // Default limits and settings record of the new time model.
    const SubModelSettings defaults =
        DefaultSettingsRecord(points.depths[0], points.depths[n - 1], points.ages[0], points.ages[n - 1]);

    // What becomes of each new sub-model: kept from the previous list,
    // restored from a memory, or reset.
    enum class Fate { Reset, Kept, Restored };
    std::vector<Fate> fate(subModels, Fate::Reset);
    std::vector<size_t> source(subModels, 0);  // previous sub-model, or index into `restore`
    // Indexed by old sub-model; it marks which old sub-models live on, so that the rest can be
    // remembered.
    std::vector<bool> previousKept(hadModel ? static_cast<size_t>(state.tiePointCount - 1) : 0, false);
    std::vector<SubModelSettings> records(subModels, defaults);
    for (size_t j = 1; j <= subModels; ++j) {
        const Bounds b = BoundsOf(points.depths, points.ages, j);
        if (hadModel) {
            // An exact match with the old list takes priority over any memory.
            if (const size_t k = MatchingSubModel(state, b)) {
                fate[j - 1] = Fate::Kept;
                source[j - 1] = k;
                previousKept[k - 1] = true;
                records[j - 1] = state.subModelSettings[k - 1];
                continue;
            }
        }
        // The first memory that matches and fits wins.
        for (size_t m = 0; m < restore.size(); ++m) {
            if (BoundsOf(restore[m]) == b && MemoryFits(restore[m], state.dataDepths)) {
                fate[j - 1] = Fate::Restored;
                source[j - 1] = m;
                records[j - 1] = restore[m].record;
                break;
            }
        }
    }

    // Which row takes which value. A memory gives back every row it holds,
    // also one at a tie depth it shares with a kept sub-model, so that an
    // undo puts back exactly what was there; a kept row keeps its value
    // where it meets a reset sub-model.
    const size_t rows = static_cast<size_t>(state.dataCount);
    // Owner codes: -1 means the row takes the linear tie mapping, -2 means it keeps its current
    // value, and 0 or more is an index into `restore`. The restore loop runs second, so it
    // overwrites kept rows at a shared tie depth.
    constexpr long kLinear = -1, kKeep = -2;
    std::vector<long> owner(rows, kLinear);
    for (size_t j = 1; j <= subModels; ++j) {
        // Without valid rows, the rows of kept sub-models are also computed from the tie mapping.
        if (fate[j - 1] != Fate::Kept || !haveRows) continue;
        const RowSpan span = RowsWithin(state.dataDepths, points.depths[j - 1], points.depths[j]);
        for (size_t r = span.first; r < span.last; ++r) owner[r] = kKeep;
    }
    for (size_t j = 1; j <= subModels; ++j) {
        if (fate[j - 1] != Fate::Restored) continue;
        const RowSpan span = RowsWithin(state.dataDepths, points.depths[j - 1], points.depths[j]);
        for (size_t r = span.first; r < span.last; ++r) owner[r] = static_cast<long>(source[j - 1]);
    }

    LinearInterpolant tieMapping, targetValues;
    // Depth maps to age through the tie points, and target time maps to standardised target value.
    // Example: tie depths {0, 10} with ages {100, 200} give a row at depth 4 time 140, and the
    // target value is then read at 140.
    tieMapping.Build(points.depths, points.ages);
    targetValues.Build(state.targetTimes, state.targetValues);
    std::vector<double> times(rows), values(rows);
    for (size_t r = 0; r < rows; ++r) {
        if (owner[r] == kKeep) {
            times[r] = state.result[r][1];
            values[r] = state.result[r][3];
        } else if (owner[r] >= 0) {
            const SubModelMemory& m = restore[static_cast<size_t>(owner[r])];
            // MemoryFits ensured that the rows from firstRow on match the memory, so i stays
            // within its vectors.
            const size_t i = r - static_cast<size_t>(m.firstRow);
            times[r] = m.times[i];
            values[r] = m.targetValues[i];
        } else {
            times[r] = tieMapping.Calc(state.dataDepths[r]);
            values[r] = targetValues.Calc(times[r]);
        }
    }

    // The sub-model that is current afterwards. The "DTW" controls stay as
    // they are only when it is the same sub-model as before.
    size_t current = 1;
    bool keepControls = false;
    // `wanted` is honoured only when it names an existing new sub-model, 1 to subModels.
    const bool chosen = wanted >= 1 && static_cast<size_t>(wanted) <= subModels;
    if (chosen) current = static_cast<size_t>(wanted);
    if (hadModel) {
        const size_t previous = static_cast<size_t>(std::clamp(state.currentSubModel, 1, state.tiePointCount - 1));
        for (size_t j = 0; j < subModels; ++j) {
            // The old current sub-model, if kept, stays current unless another sub-model was
            // chosen. Only then are the controls left untouched.
            if (fate[j] == Fate::Kept && source[j] == previous && (!chosen || current == j + 1)) {
                current = j + 1;
                keepControls = true;
            }
        }
        if (!keepControls && !chosen) {
            // Otherwise the new sub-model containing the midpoint of the old current one is
            // chosen. Example: old depths {0, 10, 20} with previous 2 give middle 15; new depths
            // {0, 12, 20, 30} give index 2, so sub-model 2. The clamp keeps the result within 1 to
            // subModels.
            const double middle =
                state.tieDepths[previous - 1] + (state.tieDepths[previous] - state.tieDepths[previous - 1]) / 2;
            const auto after = std::upper_bound(points.depths.begin(), points.depths.end(), middle);
            current = static_cast<size_t>(std::clamp<std::ptrdiff_t>(after - points.depths.begin(), 1,
                                                                     static_cast<std::ptrdiff_t>(subModels)));
        }
    }

    for (size_t k = 1; hadModel && k < static_cast<size_t>(state.tiePointCount); ++k) {
        // Memories are made only while the old rows are valid, and only for old sub-models that
        // were not kept.
        if (!previousKept[k - 1] && haveRows) outcome.removed.push_back(Remember(state, k));
    }
    for (size_t j = 1; j <= subModels; ++j) {
        if (fate[j - 1] == Fate::Reset) outcome.reset.push_back(static_cast<int32_t>(j));
        if (fate[j - 1] == Fate::Restored) outcome.restored.push_back(static_cast<int32_t>(j));
    }

    // Everything is computed: the working state takes it.
    if (!haveRows) {
        // When the old rows could not be used, the table is rebuilt first with the depth and
        // data-value columns.
        state.result.Resize(state.dataCount, 4);
        for (size_t r = 0; r < rows; ++r) {
            state.result[r][0] = state.dataDepths[r];
            state.result[r][2] = state.dataValues[r];
        }
    }
    for (size_t r = 0; r < rows; ++r) {
        state.result[r][1] = times[r];
        state.result[r][3] = values[r];
    }
    state.tieDepths = points.depths;
    state.tieTimes = points.ages;
    state.tiePointCount = static_cast<int32_t>(n);
    state.subModelSettings = std::move(records);
    // The rate limits come from the new model's defaults, even for kept sub-models.
    state.minRate = defaults.minRate;
    state.maxRate = defaults.maxRate;
    state.currentSubModel = static_cast<int32_t>(current);
    outcome.applied = true;

    ShowSubModelDisplay(state, view);
    view.ClearSeries(SeriesId::AgeDepthPoints);
    view.ClearSeries(SeriesId::DataOnTargetAxis);
    for (size_t r = 0; r < rows; ++r) {
        view.AddPoint(SeriesId::AgeDepthPoints, state.result[r][0], state.result[r][1]);
        view.AddPoint(SeriesId::DataOnTargetAxis, state.result[r][1], state.dataValues[r]);
    }
    ShowSubModelTiePoints(state, view);
    view.ClearSeries(SeriesId::SedimentationRate);
    for (size_t k = 1; k < n; ++k) {
        // TiePointProblem guarantees that neighbouring ages differ, so the divisor is never 0.
        // Example: depths 0 to 10 over ages 100 to 200 give 0.1, drawn as a flat segment across
        // that age span.
        const double rate = (state.tieDepths[k] - state.tieDepths[k - 1]) / (state.tieTimes[k] - state.tieTimes[k - 1]);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k - 1], rate);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k], rate);
    }
    // New settings are shown only when the current sub-model changed.
    if (!keepControls) ShowSettingsRecord(state, view, state.subModelSettings[current - 1]);
    const std::string gridProblem = ResampleOrEmpty(state, view);
    // A resampling problem is only shown; the edit has already been applied.
    if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    return outcome;
}

}  // namespace lumbo

/*
 * Turns the matrix run that the working state has just made into a record the charts keep, keeps
 * the run's sub-model number in step with later tie-point edits, and writes the status-bar
 * read-out for a matrix chart. RecordMatrixRun copies the time and depth grids, so the read-out
 * still names the run's samples after the state moves on. FollowTiePoints is meant to run after
 * each tie-point edit, and MatrixReadout uses the record together with the colour map's extent and
 * handler.
 */
#include "ui/matrix_run.h"

#include <algorithm>
#include <cmath>

#include "ui/matrix_color_map.h"

namespace lumbo {

QString MatrixRun::Caption() const {
    if (!shown) return {};
    QString text = QString("%1ub-model %2 of %3").arg(earlier ? "Old s" : "S").arg(subModel).arg(subModels);
    if (!dataSet.isEmpty()) text += ", " + dataSet;
    return text;
}

MatrixRun RecordMatrixRun(const WorkingState& state, const QString& dataSet) {
    MatrixRun run;
    run.shown = true;
    run.subModel = state.currentSubModel;
    run.subModels = state.tiePointCount - 1;
    run.dataSet = dataSet;
    run.targetTimes = state.targetGridTimes;
    run.dataDepths = state.gridDepths;
    // Sub-model k lies between tie points k-1 and k. For k of 0, or k past either list, the four
    // tie-point fields stay 0.
    const size_t k = static_cast<size_t>(state.currentSubModel);
    if (k >= 1 && k < state.tieDepths.size() && k < state.tieTimes.size()) {
        run.depth0 = state.tieDepths[k - 1];
        run.age0 = state.tieTimes[k - 1];
        run.depth1 = state.tieDepths[k];
        run.age1 = state.tieTimes[k];
    }
    return run;
}

void FollowTiePoints(MatrixRun& run, const WorkingState& state) {
    if (!run.shown || run.earlier) return;
    const size_t n = std::min(state.tieDepths.size(), state.tieTimes.size());
    // Tie points match only by exact equality. If points were added below the run, so that its
    // pair now sits at indices 4 and 5, the run becomes sub-model 5.
    for (size_t k = 1; k < n; ++k) {
        if (state.tieDepths[k - 1] == run.depth0 && state.tieTimes[k - 1] == run.age0 &&
            state.tieDepths[k] == run.depth1 && state.tieTimes[k] == run.age1) {
            run.subModel = static_cast<int>(k);
            run.subModels = static_cast<int>(n - 1);
            return;
        }
    }
    run.earlier = true;
}

QString ReadoutNumber(double v) { return QString::number(v, 'g', 7); }

namespace {

// Index of a chart coordinate: half up, within [0, last].
long SampleIndex(double coordinate, double last) {
    // For example, 3.49 gives 3 and 3.5 gives 4, and -0.7 truncates to 0. A last value below 0 is
    // raised to 0 so the clamp range stays valid.
    const double i = std::trunc(coordinate + 0.5);
    return static_cast<long>(std::clamp(i, 0.0, std::max(0.0, last)));
}

QString At(const std::vector<double>& grid, long i, const QString& unit) {
    if (i < 0 || static_cast<size_t>(i) >= grid.size()) return {};
    return " (" + ReadoutNumber(grid[static_cast<size_t>(i)]) + " " + unit + ")";
}

}  // namespace

QString MatrixReadout(const QString& chartName, const QString& valueName, const MatrixColorMap& map,
                      const MatrixRun& run, const AxisUnits& units, double x, double y) {
    // Without an active map that has an extent, and a shown run, there are no cells to name, so
    // the raw chart coordinates are given.
    if (!map.Active() || !map.HasExtent() || !run.shown) {
        return chartName + ": target sample " + ReadoutNumber(x) + ", data sample " + ReadoutNumber(y);
    }
    const long i = SampleIndex(x, map.XMax());
    const long j = SampleIndex(y, map.YMax());
    const double value = map.ValueAt(x, y);
    QString text = chartName + ": target sample " + QString::number(i) + At(run.targetTimes, i, units.target) +
                   ", data sample " + QString::number(j) + At(run.dataDepths, j, units.data) + ", " + valueName +
                   " ";
    text += std::isinf(value) ? QString("+inf (not allowed)") : ReadoutNumber(value);
    return text;
}

}  // namespace lumbo

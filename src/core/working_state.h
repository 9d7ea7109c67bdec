#pragma once
// The one working state every command works on: the series, the time model,
// the current sub-model's grids, the matrices of the last run, the result
// table, the per-sub-model settings and the steps, limits and flags.
// Extended-precision scalars are long double (x87 80-bit), arrays double.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/linear_interpolant.h"
#include "core/matrix.h"
#include "core/matrix_cells.h"

namespace lumbo {

// The stored settings of one sub-model (what its last completed run used, or
// the defaults a time-model load gives); record k belongs to sub-model k + 1.
// Also the 40-byte records of the parameter file.
struct SubModelSettings {
    double minRate = 0;         // "Min Sed. Rate", data-axis units per target-axis unit
    double maxRate = 0;         // "Max Sed. Rate "
    int32_t windowLength = 1;   // "Window length:", data samples
    bool allowHiatuses = false; // "Allow Hiatuses"
    int32_t costMethod = 0;     // "Cost method:": 0 "Euclide", 1 "Correlation"
    double elasticity = 100;    // "Elasticity (dv/dt)"

    bool operator==(const SubModelSettings& o) const {
        return minRate == o.minRate && maxRate == o.maxRate && windowLength == o.windowLength &&
               allowHiatuses == o.allowHiatuses && costMethod == o.costMethod && elasticity == o.elasticity;
    }
};

using DoubleArray = std::vector<double>;

// A flag one thread raises while another reads it: "Stop" pressed in the
// windows while a run goes on elsewhere. Copies take the value it holds.
class AtomicFlag {
public:
    AtomicFlag(bool value = false) : value_(value) {}
    AtomicFlag(const AtomicFlag& other) : value_(other.value_.load()) {}
    AtomicFlag& operator=(const AtomicFlag& other) {
        value_.store(other.value_.load());
        return *this;
    }
    AtomicFlag& operator=(bool value) {
        value_.store(value);
        return *this;
    }
    operator bool() const { return value_.load(); }

private:
    std::atomic<bool> value_;
};

// How a run holds Cost and D: whole (Full), or only what its results and the
// colour maps need, computing the rest again on demand (Lean); Auto takes
// the whole matrices when they fit this machine comfortably.
enum class MatrixMode { Auto, Full, Lean };

struct WorkingState {
    // Series as loaded: positions (depths of the data, times of the target),
    // standardised values, and the values as read (before any preprocessing).
    DoubleArray dataDepths, dataValues, dataAsRead;
    DoubleArray targetTimes, targetValues, targetAsRead;
    // Tie points: depth (data axis) and time (target axis) of each.
    DoubleArray tieDepths, tieTimes;

    // The current sub-model: its data resampled on a regular depth grid
    // (gridDepths, gridData) and the time the last run gave each grid point
    // (gridTimes); the target resampled on a regular time grid.
    DoubleArray gridDepths, gridData, gridTimes;
    DoubleArray targetGridTimes, targetGrid;
    DoubleArray runCandidates;  // the candidates of one accumulated-cost cell

    // The last run's local costs and accumulated costs, targetGridCount rows
    // of gridCount; the result table, dataCount rows of depth, time, data
    // value and target value. After a lean run cost and accumulated are
    // empty and leanCells gives their cells.
    Matrix cost, accumulated, result;
    std::shared_ptr<MatrixCells> leanCells;
    MatrixMode matrixMode = MatrixMode::Auto;

    int32_t dataCount = 0, targetCount = 0, tiePointCount = 0;
    int32_t currentSubModel = 1;  // 1 ... tiePointCount - 1
    // Grid lengths of the current sub-model; maxRunLength is the most target
    // samples one data sample may occupy in the accumulated cost.
    int32_t gridCount = 0, targetGridCount = 0, maxRunLength = 0;
    int32_t costMethod = 0;  // 0 Euclide, 1 Correlation

    // Resampling steps (the data's, and the target's = dataStep / maxRate)
    // and the series' mean steps as read; the filter band; the rate limits of
    // the last run; the last standardisation's mean and deviation; the
    // extremes of the last run's matrices.
    long double dataStep = 0, targetStep = 0, dataMeanStep = 0, targetMeanStep = 0;
    long double filterLow = 0, filterHigh = 0;
    long double minRate = 0, maxRate = 0, lastMean = 0, lastDeviation = 0;
    long double minCost = 0, maxCost = 0, minAccumulated = 0, maxAccumulated = 0;

    // Depth to time through the tie points, then (after resampling) depth to
    // data value; grid depth to aligned time; time to target value.
    LinearInterpolant depthInterpolant, gridTimeInterpolant, targetInterpolant;

    std::vector<SubModelSettings> subModelSettings;  // record k for sub-model k + 1

    // Loads of a data set, target, time model or project so far, the same
    // file again included: what remembers the state (the tie-point history)
    // starts anew after one.
    uint64_t loads = 0;

    // Read by a run's row events: "Stop" ends the run at the next target row.
    AtomicFlag stopRequested = false;
    bool externalRun = false;  // started by an outside driver with four arguments
    std::string resourcesFolder;

    bool DataLoaded() const { return !dataValues.empty(); }
    bool TargetLoaded() const { return !targetValues.empty(); }
    bool TimeModelLoaded() const { return !tieDepths.empty(); }
    bool AllLoaded() const { return DataLoaded() && TargetLoaded() && TimeModelLoaded(); }
};

// What the main window's creation sets: 100 x 100 zero matrices, sub-model 1,
// the resources folder beside the executable's folder.
void InitialiseWorkingState(WorkingState& state);

}  // namespace lumbo

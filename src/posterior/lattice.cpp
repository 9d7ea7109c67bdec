#include "posterior/lattice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "align/accumulated_cost.h"
#include "align/run_alignment.h"
#include "core/linear_interpolant.h"
#include "core/numbers.h"

namespace lumbo::posterior {

namespace {

// The data grid's points: trunc(quotient) + 1; InputError where there is
// none or it would not fit.
int32_t DataGridCount(double z0, double z1, long double step) {
    if (!(step > 0)) throw InputError("Data resampling interval: " + FormatGeneral(step) + " must be greater than 0");
    const long double quotient = static_cast<long double>(z1 - z0) / step;
    if (!(quotient > -1)) {
        throw InputError("The interval from " + FormatGeneral(z0) + " to " + FormatGeneral(z1) +
                         " gives no data grid at the interval " + FormatGeneral(step));
    }
    if (!(quotient < static_cast<long double>(INT32_MAX) - 1)) {
        // As the resampling of a sub-model says it.
        throw InputError("Data resampling interval: \"" + FormatGeneral(step) + "\" is too small for the interval from " +
                         FormatGeneral(z0) + " to " + FormatGeneral(z1) + ": the grid would exceed 2147483647 points");
    }
    return static_cast<int32_t>(TruncToInt64(quotient) + 1);
}

}  // namespace

LatticePlan PlanLattice(const WorkingState& state, int32_t firstTie, int32_t lastTie, const RunSettings& settings) {
    LatticePlan plan;
    const double z0 = state.tieDepths[firstTie], z1 = state.tieDepths[lastTie];
    const double t0 = state.tieTimes[firstTie], t1 = state.tieTimes[lastTie];
    const int32_t nD = DataGridCount(z0, z1, settings.dataInterval);
    plan.cols = nD;
    const int64_t nT = std::max<int64_t>(TargetGridCount(t1 - t0, settings.dataInterval / settings.maxRate), 0);
    if (nT > INT32_MAX || nT <= nD || !std::isfinite(settings.maxRate / settings.minRate)) return plan;
    plan.rows = nT;
    plan.nLocal = TruncToInt32(settings.maxRate / settings.minRate);
    const int64_t stride = std::max<int64_t>(1, nT / 1000000);
    double cells = 0;
    for (int64_t j = 0; j < nT; j += stride) {
        const OpenColumns open = BandOpenColumns(j, nT, nD, plan.nLocal);
        if (open.last >= open.first) cells += static_cast<double>(open.last - open.first + 1);
    }
    plan.openCells = cells * static_cast<double>(nT) / static_cast<double>((nT + stride - 1) / stride);
    return plan;
}

Lattice::Lattice(const WorkingState& state, int32_t firstTie, int32_t lastTie, const RunSettings& settings) {
    const double z0 = state.tieDepths[firstTie], z1 = state.tieDepths[lastTie];
    const double t0 = state.tieTimes[firstTie], t1 = state.tieTimes[lastTie];
    const long double step = settings.dataInterval;
    // The data grid, as the sub-model's resampling builds it.
    const int32_t nD = DataGridCount(z0, z1, step);
    depths_.resize(nD);
    for (int32_t k = 0; k < nD; ++k) {
        depths_[k] = static_cast<double>(static_cast<long double>(z0) + static_cast<long double>(k) * step);
    }
    depths_[nD - 1] = z1;
    LinearInterpolant dataAt;
    dataAt.Build(state.dataDepths, state.dataValues);
    data_.resize(nD);
    for (int32_t k = 0; k < nD; ++k) data_[k] = dataAt.Calc(depths_[k]);

    // The target grid and N_Local, as the run builds them.
    const long double targetStep = step / settings.maxRate;
    const int64_t targetCount = TargetGridCount(t1 - t0, targetStep);
    if (targetCount > INT32_MAX) {
        throw LatticeRefusal("The target grid would exceed 2147483647 points: decrease Max Sed. Rate or increase "
                             "the data resampling interval");
    }
    // Judged by the run's own checks, in its order and with its messages.
    const int32_t nT = TargetGridLength(targetCount);
    if (nT > nD) nLocal_ = MaxRunLengthOf(settings);
    const SettingsRefusal refused = settings.Validate({nD, nT, nLocal_});
    if (refused.check != RunCheck::None) throw LatticeRefusal(refused.message);
    targetTimes_.resize(nT);
    for (int32_t k = 0; k < nT; ++k) {
        targetTimes_[k] = static_cast<double>(static_cast<long double>(t0) + static_cast<long double>(k) * targetStep);
    }
    targetTimes_[nT - 1] = t1;
    LinearInterpolant targetAt;
    targetAt.Build(state.targetTimes, state.targetValues);
    target_.resize(nT);
    for (int32_t k = 0; k < nT; ++k) target_[k] = targetAt.Calc(targetTimes_[k]);

    hiatuses_ = settings.allowHiatuses;
    euclideW1_ = settings.costMethod == kEuclide && settings.windowLength == 1;
    const double meanRate = (z1 - z0) / (t1 - t0);
    meanRun_ = static_cast<double>(settings.maxRate) / meanRate;
    costs_.emplace(data_, target_, settings.windowLength, settings.costMethod);

    // The open rows of every column. The band's first and last open columns
    // never decrease from row to row, so column i is open from the first row
    // whose last open column reaches it to the last row whose first open
    // column has not passed it.
    open_.assign(nD, ColumnRows{});
    int32_t i = 0;
    for (int32_t j = 0; j < nT && i < nD; ++j) {
        const int64_t last = BandOpenColumns(j, nT, nD, nLocal_).last;
        for (; i <= last && i < nD; ++i) open_[i].lo = j;
    }
    for (; i < nD; ++i) open_[i].lo = nT;
    i = nD - 1;
    for (int32_t j = nT - 1; j >= 0 && i >= 0; --j) {
        const int64_t first = BandOpenColumns(j, nT, nD, nLocal_).first;
        for (; i >= first && i >= 0; --i) open_[i].hi = j;
    }
    for (; i >= 0; --i) open_[i].hi = -1;
    // The last data sample sits on the lower tie point: its run is the last
    // target sample alone.
    ColumnRows& lastColumn = open_[nD - 1];
    lastColumn = lastColumn.lo <= nT - 1 && lastColumn.hi == nT - 1 ? ColumnRows{nT - 1, nT - 1} : ColumnRows{};
    for (const ColumnRows& c : open_) openCells_ += c.Count();
}

double Lattice::Cost(int32_t j, int32_t i) const {
    if (euclideW1_) return std::fabs(target_[j] - data_[i]);
    return costs_->Cell(j, i);
}

void Lattice::CostColumn(int32_t i, int32_t lo, int32_t hi, double* out) const {
    if (euclideW1_) {
        const double d = data_[i];
        const double* t = target_.data();
        for (int32_t j = lo; j <= hi; ++j) out[j - lo] = std::fabs(t[j] - d);
        return;
    }
    for (int32_t j = lo; j <= hi; ++j) out[j - lo] = costs_->Cell(j, i);
}

}  // namespace lumbo::posterior

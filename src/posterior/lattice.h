#pragma once
// The lattice of one interval between two tie points, exactly as an
// alignment run of that interval builds it: the data resampled every "Data
// resampling interval" from the upper tie point (the last point on the lower
// one), the target every interval / Max Sed. Rate (the last point on the
// lower tie's time, the target interpolated linearly), N_Local =
// trunc(Max / Min Sed. Rate), the local costs of the window and method, and
// the band of cells a path may use. Rows are target samples j, columns data
// samples i.
#include <cstdint>
#include <optional>
#include <vector>

#include "align/cost_rows.h"
#include "align/run_settings.h"
#include "core/errors.h"
#include "core/working_state.h"

namespace lumbo::posterior {

// A lattice the run would refuse, with the run's own message.
class LatticeRefusal : public LumboError {
public:
    using LumboError::LumboError;
};

// The open rows of one column: lo ... hi (none when lo > hi).
struct ColumnRows {
    int32_t lo = 0, hi = -1;
    int32_t Count() const { return hi >= lo ? hi - lo + 1 : 0; }
};

// The size a lattice would have, found without building it: its grids from
// the settings, its open cells summed row by row over the band (from every
// 1 in `stride` rows of a tall band, which errs by far less than a cell in a
// million).
struct LatticePlan {
    int64_t rows = 0, cols = 0;
    int32_t nLocal = 0;
    double openCells = 0;
    double PassWork() const { return openCells * nLocal; }
    // Its grids, resampled series, band and the cost stage's tables.
    double Bytes() const { return 40.0 * static_cast<double>(cols) + 32.0 * static_cast<double>(rows); }
};

// The plan of the lattice Lattice(state, firstTie, lastTie, settings) would
// build; the same InputError for an interval that gives no grid (or one too
// large), and rows 0 where the run would refuse for other reasons (the
// constructor says which).
LatticePlan PlanLattice(const WorkingState& state, int32_t firstTie, int32_t lastTie, const RunSettings& settings);

class Lattice {
public:
    // The interval from tie point firstTie to lastTie (indices from 0; the two
    // of one sub-model, or two apart for an interval with the tie point
    // between them left out), with the settings a run of it takes (its
    // elasticity and matrix mode mean nothing here). Throws LatticeRefusal
    // with the run's message where the run refuses, InputError for an
    // interval that gives no grid.
    Lattice(const WorkingState& state, int32_t firstTie, int32_t lastTie, const RunSettings& settings);

    int32_t Rows() const { return static_cast<int32_t>(targetTimes_.size()); }
    int32_t Cols() const { return static_cast<int32_t>(depths_.size()); }
    int32_t NLocal() const { return nLocal_; }
    bool Hiatuses() const { return hiatuses_; }
    int32_t Method() const { return costs_->Method(); }

    const std::vector<double>& Depths() const { return depths_; }          // of the data samples
    const std::vector<double>& Data() const { return data_; }              // resampled data
    const std::vector<double>& TargetTimes() const { return targetTimes_; }  // of the target samples
    const std::vector<double>& Target() const { return target_; }          // resampled target
    const ColumnRows& Open(int32_t i) const { return open_[i]; }

    // Target samples per data sample at the interval's mean rate (from its two
    // tie points): Max Sed. Rate / mean rate.
    double MeanRun() const { return meanRun_; }
    // Cells in the band: the work of one pass is this times N_Local.
    int64_t OpenCells() const { return openCells_; }

    // Local cost of cell (j, i), the value the run's cost stage gives.
    double Cost(int32_t j, int32_t i) const;
    // The costs of column i on rows lo ... hi into out[0 ...].
    void CostColumn(int32_t i, int32_t lo, int32_t hi, double* out) const;

private:
    std::vector<double> depths_, data_, targetTimes_, target_;
    int32_t nLocal_ = 0;
    bool hiatuses_ = false;
    bool euclideW1_ = false;
    double meanRun_ = 1;
    int64_t openCells_ = 0;
    std::vector<ColumnRows> open_;
    std::optional<CostRows> costs_;
};

}  // namespace lumbo::posterior

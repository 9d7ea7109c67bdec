#pragma once
// The forward pass over one lattice: the sum over every admissible path of
// its weight, column by column (data sample by data sample), in place of the
// accumulation's minimum.
//
// A path gives data sample i a run of consecutive target samples; sample 0's
// run starts on the first target sample, the last sample's run is the last
// target sample alone. Its weight is the product of the run-length prior of
// every run but the last and of an emission term per cell,
// exp(-kappa * (cost + shift)), 0 on closed cells. F_i[j], the weight of the
// placements of samples 0 ... i with sample i's run ending on row j, is
//   F_i[j] = sum over L = 1 ... N_Local of  prior(L) F_{i-1}[j-L] E_L(j)
//            + (1 - continue) H_i[j],
//   H_i[j] = continue e_i(j) H_i[j-1] + hiatus F_{i-1}[j-N-1] E_{N+1}(j),
// where E_L(j) is the product of the emission terms of column i on rows
// j-L+1 ... j and H_i the runs longer than N_Local (hiatuses only).
//
// Every column is kept relative to the columns before it: the values stored
// for column i are F_i / (c_0 ... c_{i-1}), and c_i is the power of two just
// above the column's largest value, so the scaling is exact and its log is a
// sum of whole exponents. The rows of a column are shared among the threads
// of a ColumnTeam; every row is computed with the same arithmetic in the
// same order whatever the number of threads, so the bits do not depend on it.
#include <cstdint>
#include <functional>
#include <vector>

#include "posterior/column_team.h"
#include "posterior/lattice.h"
#include "posterior/run_length_prior.h"

namespace lumbo::posterior {

struct EmissionModel {
    double kappa = 1;  // per unit of cost
    double shift = 0;  // added to every cost first (1 for Correlation: costs from -1 to 0)
};

// A finished column. values and hiatus (null without hiatuses) hold rows
// rows.lo ... rows.hi from index 0, emission rows emissionRows.lo ... (the
// column's open rows, or those a limited pass computed).
struct ColumnOut {
    int32_t column = 0;
    ColumnRows rows;
    ColumnRows emissionRows;
    const double* values = nullptr;
    const double* emission = nullptr;
    const double* hiatus = nullptr;
    int32_t exponent = 0;  // c_i = 2^exponent
};

// A pass computed again on part of each column only: for columns first ...
// last (index column - first), the rows of the values and of the emission
// terms to compute, and each column's exponent as the full pass found it.
// Values on the rows given are the full pass's bits when the rows each
// needs (values of the column before on rows - N_Local ... - 1, emission
// terms on rows - N_Local + 1 ...) were given too; hiatuses need whole
// columns.
struct ColumnLimits {
    std::vector<ColumnRows> values, emission;
    std::vector<int32_t> exponents;
};

class ColumnSink {
public:
    virtual ~ColumnSink() = default;
    // Called on the calling thread after each column, in column order.
    virtual void Take(const ColumnOut& column) = 0;
};

enum class PassOutcome { Done, Stopped, Underflow };

class ForwardPass {
public:
    ForwardPass(const Lattice& lattice, const RunLengthPrior& prior, EmissionModel emission, ColumnTeam& team);

    // Columns first ... last (at most Cols() - 2, the last sample's column
    // being the last target sample alone). Column first - 1 is given by its
    // stored values (on its open rows) and exponent; for first == 0 it is the
    // start before the first target sample. keepGoing (may be empty) is asked
    // before every column, with the column's number. Underflow: a column whose every value is 0 (no
    // path left with a weight a double can hold); the columns before it were
    // given to the sink.
    PassOutcome Run(int32_t first, int32_t last, const double* startValues, int32_t startExponent,
                    ColumnSink* sink, const std::function<bool(int32_t column)>& keepGoing = {},
                    const ColumnLimits* limits = nullptr);

    // After a pass from column 0 to Cols() - 2: the log of the summed weight of
    // every path (minus infinity when none has a weight above 0).
    double LogWeight() const { return logWeight_; }
    // The column at which the last pass underflowed.
    int32_t UnderflowColumn() const { return underflowColumn_; }

    const Lattice& Grid() const { return lattice_; }
    const RunLengthPrior& Prior() const { return prior_; }
    const EmissionModel& Emission() const { return emission_; }
    // Emission terms of column i on rows lo ... hi into out.
    void EmissionColumn(int32_t i, int32_t lo, int32_t hi, double* out) const;

private:
    const Lattice& lattice_;
    const RunLengthPrior& prior_;
    EmissionModel emission_;
    ColumnTeam& team_;
    // The columns in hand, kept from pass to pass (all zero between passes):
    // two of values, three of emission terms, the hiatus entries and state.
    std::vector<double> buffers_[7];
    double logWeight_ = 0;
    int32_t underflowColumn_ = -1;
};

// The kernel's coefficients for a column whose previous column has scale
// exponent e: prior(L) 2^-e for L = 1 ... N_Local ([0] unused), and the
// hiatus entry hiatus 2^-e.
std::vector<double> ScaledRuns(const RunLengthPrior& prior, int32_t previousExponent);
double ScaledHiatusEntry(const RunLengthPrior& prior, int32_t previousExponent);

}  // namespace lumbo::posterior

#pragma once
// The one working state every command works on: the series, the time model,
// the current sub-model's grids, the matrices of the last run, the result
// table, the per-sub-model settings and the steps, limits and flags.
// Extended-precision scalars are long double (x87 80-bit), arrays double.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/linear_interpolant.h"
#include "core/matrix.h"
#include "core/matrix_cells.h"

namespace lumbo {

// Settings of one sub-model; record k belongs to sub-model k + 1.
struct TMyParams {
    double MinRate = 0;
    double MaxRate = 0;
    int32_t WindowLength = 1;
    bool AllowHiatuses = false;
    int32_t CostMethod = 0;  // 0 "Euclide", 1 "Correlation"
    double Elasticity = 100;

    bool operator==(const TMyParams& o) const {
        return MinRate == o.MinRate && MaxRate == o.MaxRate && WindowLength == o.WindowLength &&
               AllowHiatuses == o.AllowHiatuses && CostMethod == o.CostMethod && Elasticity == o.Elasticity;
    }
};

using TReal1DArray = std::vector<double>;

// How a run holds Cost and D: whole (Full), or only what its results and the
// colour maps need, computing the rest again on demand (Lean); Auto takes
// the whole matrices when they fit this machine comfortably.
enum class MatrixMode { Auto, Full, Lean };

struct WorkingState {
    // Series as loaded (positions, standardised values, copy as read).
    TReal1DArray Data_T, Data, Data_Original;
    TReal1DArray Target_T, Target, Target_Original;
    // Tie points: data-axis and target-axis positions.
    TReal1DArray TModel, TModel_T;

    // Current sub-model.
    TReal1DArray Data1_T, Data1, Data1_T1;
    TReal1DArray Target1_T, Target1;
    TReal1DArray DLocal;

    // Matrices: Cost and D are N_Target1 rows of N_Data1; Result N_Data rows of 4.
    // After a lean run Cost and D are empty and LeanCells gives their cells.
    Matrix Cost, D, Result;
    std::shared_ptr<MatrixCells> LeanCells;
    MatrixMode Matrices = MatrixMode::Auto;

    int32_t N_Data = 0, N_Target = 0, N_TModel = 0;
    int32_t TModel_I = 1;
    int32_t N_Data1 = 0, N_Target1 = 0, N_Local = 0;
    int32_t CostMethodInd = 0;

    long double XStep = 0, TStep = 0, XStep_Original = 0, TStep_Original = 0;
    long double FL = 0, FH = 0;
    long double MinV = 0, MaxV = 0, MeanV = 0, StdV = 0;
    long double MinCost = 0, MaxCost = 0, MinD = 0, MaxD = 0;

    LinearInterpolant MySpline_D, MySpline_D1, MySpline_T;

    std::vector<TMyParams> MyParams;

    bool Stop = false;
    bool ExternalRun = false;
    std::string PathToResources;

    bool DataLoaded() const { return !Data.empty(); }
    bool TargetLoaded() const { return !Target.empty(); }
    bool TimeModelLoaded() const { return !TModel.empty(); }
    bool AllLoaded() const { return DataLoaded() && TargetLoaded() && TimeModelLoaded(); }
};

// What the main window's creation sets: 100 x 100 zero matrices, sub-model 1,
// the resources folder beside the executable's folder.
void InitialiseWorkingState(WorkingState& state);

}  // namespace lumbo

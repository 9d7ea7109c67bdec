#pragma once
// What a completed run of one sub-model says about its own ages, taken from
// the run's products (the grids, the ages of the grid points, the result
// rows) without touching the alignment: samples piled up at one age, the
// thickness aligned at the edges of the rate band, path points on closed
// cells, and how well data and target agree at the new ages compared with
// the tie points' linear ages. Each finding that signals trouble carries a
// warning in plain words.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

// The findings of a run. Those that tell bad alignments (true ages further
// off than the tie points' linear ones) from good ones are warnings; the
// others are kept as notes (RunDiagnostics::notes). Measured over the
// sub-model runs of 90 settings on DSDP 607, ODP 926 and synthetic cores
// (bench/warning_evidence.cpp, figures in the guide's "Judging the ages"):
// pile-up, closed cells and a correlation drop are there on bad runs 4 to
// 120 times as often as on good ones in every record; thickness at the Max
// Sed. Rate edge only 1.6 times on ODP 926 (on 15 % of its good runs), and
// at the Min Sed. Rate edge it never showed. Settings that cannot work warn
// by what they are. Whether the data should be inverted is judged over the
// whole model (quality/model_diagnostics.h), not per run.
enum class RunWarning {
    ElasticityBelowOne,    // settings: the path cannot keep its steps in ratio
    WindowZero,            // settings: every local cost is 0
    WindowBeyondSubModel,  // settings: the window is longer than the sub-model's grid
    PileUp,                // samples share one age: an infinite sedimentation rate
    ClosedCells,           // the path runs through cells no admissible path may use
    RateAtMaxEdge,         // a note: much of the thickness at a Max Sed. Rate far above the mean rate
    RateAtMinEdge,         // a note: much of the thickness at a Min Sed. Rate far below the mean rate
    CorrelationDrops,      // data and target agree less at the new ages than at the linear ones
};

// True for the findings that are warnings, false for those kept as notes.
bool IsWarning(RunWarning finding);

struct RunDiagnostics {
    int32_t subModel = 0;
    SubModelSettings settings;  // the settings the run used, as it stored them
    double meanRate = 0;     // the sub-model's thickness over its duration
    int32_t dataPoints = 0;  // gridCount
    int32_t targetPoints = 0;
    int32_t localSteps = 0;  // maxRunLength

    // Grid points that share their age with a neighbour, and the share of the
    // sub-model's thickness between such neighbours.
    int32_t pileUpPoints = 0;
    double pileUpShare = 0;
    double pileUpAge = std::numeric_limits<double>::quiet_NaN();  // age of the largest pile-up

    // Share of the thickness aligned at Max Sed. Rate or faster (a pile-up
    // not included), and at Min Sed. Rate or slower.
    double maxRateShare = 0;
    double minRateShare = 0;

    // Path points (matched target sample, data sample) on cells closed by the band.
    int32_t closedPathPoints = 0;

    // Correlation of the data with the target over the data samples inside
    // the sub-model, at their new ages and at the tie points' linear ages
    // (not-a-number with fewer than 3 samples or no spread).
    int32_t correlationSamples = 0;
    double alignedCorrelation = std::numeric_limits<double>::quiet_NaN();
    double linearCorrelation = std::numeric_limits<double>::quiet_NaN();

    std::vector<RunWarning> warnings;
    // Findings past their threshold that do not tell bad alignments from
    // good ones well enough to warn (measured on records with known ages):
    // kept with the figures and counted in the sweep's table, with no
    // warning line.
    std::vector<RunWarning> notes;

    bool Warned() const { return !warnings.empty(); }
};

// Pearson's correlation of two series of equal length (not-a-number with
// fewer than 3 pairs or no spread), summed in extended precision.
double Correlation(const std::vector<double>& x, const std::vector<double>& y);

// The diagnostics of the run that has just completed on sub-model currentSubModel
// (RunAlignment returned Completed and nothing has changed the state since).
RunDiagnostics DiagnoseRun(const WorkingState& state);

// One plain-language line per warning (notes are not among them).
std::vector<std::string> FormatWarnings(const RunDiagnostics& diagnostics);

// The run's findings, warnings and notes alike.
bool HasFinding(const RunDiagnostics& diagnostics, RunWarning finding);

// One compact line of the figures, for a status line or standard error.
std::string FormatDiagnostics(const RunDiagnostics& diagnostics);

// Comma-separated values: the header, and one row per sub-model run (its
// warnings, then its notes, by name).
std::string DiagnosticsCsvHeader();
std::string DiagnosticsCsvRow(const RunDiagnostics& diagnostics);

// The thresholds above which a finding becomes a warning.
struct WarningThresholds {
    double pileUpShare = 0.02;        // of the sub-model's thickness
    // Thickness at an edge of the band warns only when that edge lies far
    // from the sub-model's mean rate: a narrow band is meant to be used to
    // its edges (its rates are Max Sed. Rate / 1, 2, 3 ...).
    double maxRateShare = 0.25;
    double minRateShare = 0.25;
    double edgeFromMean = 3;  // Max Sed. Rate at least 3x the mean, Min Sed. Rate at most a third
    double correlationDrop = 0.05;    // aligned below linear by more than this
};
inline constexpr WarningThresholds kWarningThresholds{};

}  // namespace lumbo

/*
 * Measures a completed sub-model run from its grids and result rows and turns the findings into
 * text. DiagnoseRun copies the sub-model's settings and counts. When the grid has at least two
 * points and gridTimes matches gridCount, it runs MeasureRates, CountClosedPathPoints and
 * MeasureCorrelation, each filling its own fields of one RunDiagnostics. AddWarnings then sorts
 * the findings past kWarningThresholds into warnings or notes through IsWarning. FormatWarnings,
 * FormatDiagnostics and the CSV functions only read the finished struct.
 */
#include "quality/run_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "align/accumulated_cost.h"
#include "core/numbers.h"

namespace lumbo {
namespace {

// Correlation returns it for undefined results; Fixed prints it as "n/a" and Csv as an empty
// field.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The target grid point each data grid point was placed on: the run copies
// targetGridTimes[m] into gridTimes, so m is found again by search. The ends are the
// run's fixed ends (the target grid may end with two equal positions).
std::vector<int32_t> MatchedTargetPoints(const WorkingState& state) {
    const int32_t n = state.gridCount;
    std::vector<int32_t> matched(n > 0 ? n : 0, 0);
    const auto& grid = state.targetGridTimes;
    // lower_bound needs targetGridTimes in ascending order and returns the first equal position.
    // Example: grid 0,1,2,2 with age 1 gives 1. An age past every position is clamped to the last
    // index.
    for (int32_t i = 1; i + 1 < n; ++i) {
        const auto it = std::lower_bound(grid.begin(), grid.end(), state.gridTimes[i]);
        matched[i] = static_cast<int32_t>(std::min<std::ptrdiff_t>(it - grid.begin(), state.targetGridCount - 1));
    }
    // Index 0 keeps 0 and the last index is set directly, since a search on an end value of 2,2
    // would find the first of the two.
    if (n > 0) matched[n - 1] = state.targetGridCount - 1;
    return matched;
}

}  // namespace

// n is taken from x, so y must hold at least as many values. Means come first, then centred sums
// in long double. Example: x 1,2,3 with y 2,4,6 gives r = 1.
double Correlation(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    if (n < 3) return kNaN;
    long double mx = 0, my = 0;
    for (size_t k = 0; k < n; ++k) {
        mx += x[k];
        my += y[k];
    }
    mx /= n;
    my /= n;
    long double sxy = 0, sxx = 0, syy = 0;
    for (size_t k = 0; k < n; ++k) {
        const long double dx = x[k] - mx, dy = y[k] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    // Written as !(> 0) so that a NaN sum also returns NaN.
    if (!(sxx > 0) || !(syy > 0)) return kNaN;
    return static_cast<double>(sxy / std::sqrt(sxx * syy));
}

namespace {

void MeasureRates(const WorkingState& state, RunDiagnostics& d) {
    const int32_t n = state.gridCount;
    const double thickness = state.gridDepths[n - 1] - state.gridDepths[0];
    // DiagnoseRun guarantees n >= 2. A zero, negative or NaN thickness leaves every share at 0.
    if (!(thickness > 0)) return;
    const long double maxV = state.maxRate, minV = state.minRate;
    double pileUp = 0, atMax = 0, atMin = 0;
    // group counts the consecutive points sharing one age, so two equal ages make a group of 2.
    int32_t group = 1, largest = 1;
    for (int32_t i = 1; i < n; ++i) {
        const double dz = state.gridDepths[i] - state.gridDepths[i - 1];
        const double dt = state.gridTimes[i] - state.gridTimes[i - 1];
        // Example: depths 0,1,2,3,4 at ages 0,1,1,1,2 form a group of 3 at age 1, so pileUpPoints
        // is 3 and pileUpShare is 2/4 = 0.5.
        if (!(dt > 0)) {
            pileUp += dz;
            ++group;
            if (group > largest) {
                largest = group;
                // The age is taken when a group first becomes the largest, so among equal-sized
                // groups the earliest is kept.
                d.pileUpAge = state.gridTimes[i];
            }
            continue;
        }
        // A group is counted only when a rising step closes it; the check after the loop catches a
        // group that runs to the last point.
        if (group > 1) d.pileUpPoints += group;
        group = 1;
        const long double rate = static_cast<long double>(dz) / dt;
        // The relative tolerance of 1e-9 lets steps that sit on a bound after rounding count as at
        // that bound. Pile-up steps never reach here, so they are excluded.
        if (rate >= maxV * (1 - 1e-9L)) atMax += dz;
        if (rate <= minV * (1 + 1e-9L)) atMin += dz;
    }
    if (group > 1) d.pileUpPoints += group;
    d.pileUpShare = pileUp / thickness;
    d.maxRateShare = atMax / thickness;
    d.minRateShare = atMin / thickness;
}

void CountClosedPathPoints(const WorkingState& state, RunDiagnostics& d) {
    const std::vector<int32_t> matched = MatchedTargetPoints(state);
    // A point counts as closed when its data index lies outside the first..last range that
    // BandOpenColumns gives for its matched target point, the grid counts and maxRunLength.
    for (int32_t i = 0; i < state.gridCount; ++i) {
        const OpenColumns open =
            BandOpenColumns(matched[i], state.targetGridCount, state.gridCount, state.maxRunLength);
        if (i < open.first || i > open.last) ++d.closedPathPoints;
    }
}

void MeasureCorrelation(const WorkingState& state, RunDiagnostics& d) {
    const int32_t s = state.currentSubModel;
    const double z0 = state.tieDepths[s - 1], z1 = state.tieDepths[s];
    const double t0 = state.tieTimes[s - 1], t1 = state.tieTimes[s];
    const double first = state.gridDepths.front(), last = state.gridDepths.back();
    std::vector<double> data, aligned, linear;
    // Only rows present in both the data and the result are read.
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    for (int32_t k = 0; k < rows; ++k) {
        const double depth = state.dataDepths[k];
        // Samples outside the grid's depth span are skipped; a NaN depth also fails this test.
        if (!(first <= depth && depth <= last)) continue;
        data.push_back(state.dataValues[k]);
        // After a run the target interpolant holds the sub-model's target grid,
        // which covers both ages.
        aligned.push_back(state.targetInterpolant.Calc(state.result[k][1]));
        // Linear age between the bounding tie points. Example: z0 10, z1 20, t0 100, t1 200 and
        // depth 15 give age 150.
        linear.push_back(state.targetInterpolant.Calc(t0 + (depth - z0) / (z1 - z0) * (t1 - t0)));
    }
    d.correlationSamples = static_cast<int32_t>(data.size());
    d.alignedCorrelation = Correlation(data, aligned);
    d.linearCorrelation = Correlation(data, linear);
}

void AddWarnings(RunDiagnostics& d) {
    const WarningThresholds& t = kWarningThresholds;
    auto warn = [&](bool condition, RunWarning w) {
        // The lambda routes each finding by IsWarning, so the note kinds land in notes.
        if (condition) (IsWarning(w) ? d.warnings : d.notes).push_back(w);
    };
    warn(d.settings.elasticity < 1, RunWarning::ElasticityBelowOne);
    warn(d.settings.windowLength == 0, RunWarning::WindowZero);
    // dataPoints is the gridCount, so the window is compared with resampled points, not raw
    // samples.
    warn(d.settings.windowLength > d.dataPoints, RunWarning::WindowBeyondSubModel);
    warn(d.pileUpShare > t.pileUpShare, RunWarning::PileUp);
    warn(d.closedPathPoints > 0, RunWarning::ClosedCells);
    const double mean = std::fabs(d.meanRate);
    // Example: a mean rate of 2, Max Sed. Rate 6 and a maxRateShare of 0.3 raise RateAtMaxEdge,
    // because 0.3 >= 0.25 and 6 >= 3 * 2.
    warn(d.maxRateShare >= t.maxRateShare && d.settings.maxRate >= t.edgeFromMean * mean, RunWarning::RateAtMaxEdge);
    warn(d.minRateShare >= t.minRateShare && d.settings.minRate <= mean / t.edgeFromMean, RunWarning::RateAtMinEdge);
    // Comparisons with NaN are false, so a correlation with fewer than 3 samples or no spread
    // never raises CorrelationDrops.
    warn(d.alignedCorrelation < d.linearCorrelation - t.correlationDrop, RunWarning::CorrelationDrops);
}

std::string Percent(double share) {
    char buf[32];
    // No decimals: a share of 0.5 prints as "50 %".
    std::snprintf(buf, sizeof buf, "%.0f %%", 100 * share);
    return buf;
}

std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

}  // namespace

bool IsWarning(RunWarning finding) {
    // Only the two band-edge findings are notes; every other kind is a warning.
    return finding != RunWarning::RateAtMaxEdge && finding != RunWarning::RateAtMinEdge;
}

bool HasFinding(const RunDiagnostics& d, RunWarning finding) {
    for (const auto* list : {&d.warnings, &d.notes}) {
        for (RunWarning w : *list) {
            if (w == finding) return true;
        }
    }
    return false;
}

RunDiagnostics DiagnoseRun(const WorkingState& state) {
    RunDiagnostics d;
    const int32_t s = state.currentSubModel;
    d.subModel = s;
    // subModelSettings is indexed from 0 while sub-models count from 1.
    d.settings = state.subModelSettings[s - 1];
    d.meanRate = (state.tieDepths[s] - state.tieDepths[s - 1]) / (state.tieTimes[s] - state.tieTimes[s - 1]);
    d.dataPoints = state.gridCount;
    d.targetPoints = state.targetGridCount;
    d.localSteps = state.maxRunLength;
    // With fewer than two grid points or mismatched gridTimes, the measured fields keep their
    // defaults. AddWarnings still runs, so findings from the settings alone are reported.
    if (state.gridCount >= 2 && static_cast<int32_t>(state.gridTimes.size()) == state.gridCount) {
        MeasureRates(state, d);
        CountClosedPathPoints(state, d);
        MeasureCorrelation(state, d);
    }
    AddWarnings(d);
    return d;
}

std::vector<std::string> FormatWarnings(const RunDiagnostics& d) {
    std::vector<std::string> lines;
    const std::string where = "Sub-model " + std::to_string(d.subModel) + ": ";
    // Only the warnings list is formatted, in its own order; the note cases below format only if a
    // note kind is ever stored among the warnings.
    for (RunWarning w : d.warnings) {
        switch (w) {
            case RunWarning::ElasticityBelowOne:
                lines.push_back(where + "Elasticity (dv/dt) " + FormatGeneral(d.settings.elasticity) +
                                " is below 1: the path cannot keep two consecutive steps in that ratio and "
                                "squeezes the samples together; use 1 or more (5 to 100 usually)");
                break;
            case RunWarning::WindowZero:
                lines.push_back(where + "Window length 0 compares nothing: every cost is 0 and the ages "
                                        "follow no signal; use 1 or more");
                break;
            case RunWarning::WindowBeyondSubModel:
                lines.push_back(where + "Window length " + std::to_string(d.settings.windowLength) +
                                " is longer than the sub-model's " + std::to_string(d.dataPoints) +
                                " resampled samples: the windows run off its end; use a shorter window");
                break;
            case RunWarning::PileUp:
                lines.push_back(where + std::to_string(d.pileUpPoints) + " samples (" + Percent(d.pileUpShare) +
                                " of the thickness) share one age, " + FormatGeneral(d.pileUpAge) +
                                ": an infinite sedimentation rate. The path ran out of target samples; raise "
                                "Elasticity (dv/dt) or widen the rate band");
                break;
            case RunWarning::ClosedCells:
                lines.push_back(where + "the path runs through " + std::to_string(d.closedPathPoints) +
                                " closed cells (outside the rate band): these ages break the band; check "
                                "Elasticity (dv/dt) and the rates");
                break;
            case RunWarning::RateAtMaxEdge:
                lines.push_back(where + Percent(d.maxRateShare) + " of the thickness is aligned at Max Sed. Rate " +
                                FormatGeneral(d.settings.maxRate) + " or faster (" +
                                Fixed(d.settings.maxRate / d.meanRate, 1) +
                                "x the sub-model's mean rate): the path hugs the band's edge; narrow the band "
                                "towards the mean rate, e.g. 0.5 to 2 times it");
                break;
            case RunWarning::RateAtMinEdge:
                lines.push_back(where + Percent(d.minRateShare) + " of the thickness is aligned at Min Sed. Rate " +
                                FormatGeneral(d.settings.minRate) + " or slower (" +
                                Fixed(d.settings.minRate / d.meanRate, 2) +
                                "x the sub-model's mean rate): the path hugs the band's edge; narrow the band "
                                "towards the mean rate, e.g. 0.5 to 2 times it");
                break;
            case RunWarning::CorrelationDrops:
                lines.push_back(where + "data and target correlate less at the new ages (r = " +
                                Fixed(d.alignedCorrelation, 2) + ") than at the tie points' linear ages (r = " +
                                Fixed(d.linearCorrelation, 2) + "): this alignment does not follow the target");
                break;
        }
    }
    return lines;
}

std::string FormatDiagnostics(const RunDiagnostics& d) {
    return "Sub-model " + std::to_string(d.subModel) + ": pile-up " + std::to_string(d.pileUpPoints) +
           " samples (" + Percent(d.pileUpShare) + "), at Max Sed. Rate " + Percent(d.maxRateShare) +
           ", at Min Sed. Rate " + Percent(d.minRateShare) + ", closed cells " +
           std::to_string(d.closedPathPoints) + ", r " + Fixed(d.alignedCorrelation, 2) + " (linear " +
           Fixed(d.linearCorrelation, 2) + ")";
}

// The column order must match the fields joined in DiagnosticsCsvRow.
std::string DiagnosticsCsvHeader() {
    return "submodel,min_rate,max_rate,window,method,elasticity,hiatuses,mean_rate,data_points,target_points,"
           "local_steps,pileup_points,pileup_share,pileup_age,max_rate_share,min_rate_share,closed_path_points,"
           "correlation_samples,aligned_correlation,linear_correlation,warnings,notes";
}

namespace {
std::string Csv(double value) {
    if (std::isnan(value)) return "";
    char buf[40];
    // Ten significant digits keep the figures close to their double values while staying short.
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}
// These names fill the CSV warnings and notes columns.
const char* WarningName(RunWarning w) {
    switch (w) {
        case RunWarning::ElasticityBelowOne: return "elasticity_below_1";
        case RunWarning::WindowZero: return "window_0";
        case RunWarning::WindowBeyondSubModel: return "window_beyond_submodel";
        case RunWarning::PileUp: return "pileup";
        case RunWarning::ClosedCells: return "closed_cells";
        case RunWarning::RateAtMaxEdge: return "max_rate_edge";
        case RunWarning::RateAtMinEdge: return "min_rate_edge";
        case RunWarning::CorrelationDrops: return "correlation_drops";
    }
    return "";
}
}  // namespace

std::string DiagnosticsCsvRow(const RunDiagnostics& d) {
    std::string warnings, notes;
    // Names within a column are joined by ';' so that commas separate only the fields.
    for (RunWarning w : d.warnings) warnings += (warnings.empty() ? "" : ";") + std::string(WarningName(w));
    for (RunWarning w : d.notes) notes += (notes.empty() ? "" : ";") + std::string(WarningName(w));
    const SubModelSettings& p = d.settings;
    return std::to_string(d.subModel) + "," + Csv(p.minRate) + "," + Csv(p.maxRate) + "," +
           std::to_string(p.windowLength) + "," + (p.costMethod == 1 ? "correlation" : "euclide") + "," +
           Csv(p.elasticity) + "," + (p.allowHiatuses ? "1" : "0") + "," + Csv(d.meanRate) + "," +
           std::to_string(d.dataPoints) + "," + std::to_string(d.targetPoints) + "," + std::to_string(d.localSteps) +
           "," + std::to_string(d.pileUpPoints) + "," + Csv(d.pileUpShare) + "," + Csv(d.pileUpAge) + "," +
           Csv(d.maxRateShare) + "," + Csv(d.minRateShare) + "," + std::to_string(d.closedPathPoints) + "," +
           std::to_string(d.correlationSamples) + "," + Csv(d.alignedCorrelation) + "," +
           Csv(d.linearCorrelation) + "," + warnings + "," + notes;
}

}  // namespace lumbo

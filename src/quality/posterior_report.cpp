/*
 * Turns a posterior's calibration into the sentences shown to the user. Which ages are named
 * depends only on weight, the median's share against linear ages. A weight of 1 or more means the
 * pure median, 0 or less means linear ages, and anything between means a blend. The two line
 * builders return an empty string when there are no folds or no warning, so callers can skip the
 * line.
 */
#include "quality/posterior_report.h"

#include "quality/quality_report.h"

namespace lumbo {

std::string PosteriorAgesGiven(const posterior::Calibration& c) {
    // A weight of 0.6 reaches the last return: "0.6 of the median, 0.4 linear".
    if (c.weight >= 1) return "the posterior median";
    if (c.weight <= 0) return "linear ages between the tie points";
    return "the posterior median drawn toward linear ages (" + ReportFigure(c.weight) + " of the median, " +
           ReportFigure(1 - c.weight) + " linear)";
}

std::string PosteriorResultLabel(const posterior::Calibration& c) {
    if (c.weight >= 1) return "posterior median ages";
    if (c.weight <= 0) return "linear ages: the posterior median did worse at the left-out tie points";
    return "ages " + ReportFigure(c.weight) + " of the way from linear ones to the posterior median";
}

std::string PosteriorLeaveOneOutLine(const posterior::Calibration& c, const std::string& unit) {
    if (c.usedFolds == 0) return "";
    // With an empty unit no space is added before it.
    const std::string u = unit.empty() ? "" : " " + unit;
    return "Leave-one-out: posterior median RMS " + ReportFigure(c.posteriorRms) + u + ", linear RMS " +
           ReportFigure(c.linearRms) + u + " (about " + ReportFigure(c.linearExpected) + u +
           " on the model's intervals, half as long), ages given RMS " + ReportFigure(c.blendedRms) + u + " over " +
           std::to_string(c.usedFolds) + " fold(s); 95 % intervals held " + std::to_string(c.heldOutInside) +
           " (each calibrated on the other folds), interval score " + ReportFigure(c.heldOutScore) + u;
}

std::string PosteriorModelWarning(const posterior::Calibration& c, const std::string& unit) {
    // Whether the median did worse is decided by Calibration::WorseThanLinear alone.
    if (!c.WorseThanLinear()) return "";
    const std::string u = unit.empty() ? "" : " " + unit;
    return "Warning: at the left-out tie points the posterior median did worse than linear ages (RMS " +
           ReportFigure(c.posteriorRms) + " against " + ReportFigure(c.linearExpected) + u +
           " expected of linear ages on the model's intervals, " + ReportFigure(c.linearRms) +
           " on the folds' twice as long, over " + std::to_string(c.usedFolds) +
           " fold(s)); the ages given are " + PosteriorAgesGiven(c);
}

}  // namespace lumbo

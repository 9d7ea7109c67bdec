/*
 * Builds the summary lines of a finished posterior in a fixed order: the hyperparameter search,
 * the calibration, the mean 95 % width, and a suggested tie point when there is one. Only the
 * model passed in is read, along with the unit and the resampling interval used to word the search
 * line.
 */
#include "quality/posterior_summary.h"

#include "core/numbers.h"
#include "quality/quality_report.h"

namespace lumbo {

std::vector<std::string> PosteriorSummaryLines(const posterior::PosteriorModel& m, const std::string& unit,
                                               long double interval) {
    std::vector<std::string> lines;
    std::string search = "Hyperparameters (maximum marginal likelihood over " +
                         std::to_string(m.search.points.size()) + " tries): " + m.hyperparameters.Describe(m.hiatuses);
    // The resampling note is added only when the search coarsened the data. A coarsening of 4 with
    // an interval of 0.5 reads "every 4 x 0.5".
    if (m.searchCoarsening > 1) {
        search += " (searched on the data resampled every " + std::to_string(m.searchCoarsening) + " x " +
                  FormatGeneral(interval) + ")";
    }
    lines.push_back(search);
    const posterior::Calibration& c = m.calibration;
    // With no used folds there is no factor to report, so the line says the intervals are
    // uncalibrated.
    if (c.usedFolds == 0) {
        lines.push_back(
            "Calibration: none (no interior tie point could be left out): the intervals are the model's own, "
            "which are usually too narrow");
    } else {
        // Fewer than 5 folds marks the widening factor as a rough figure.
        lines.push_back("Calibration: intervals widened " + ReportFigure(c.factor) + " times around the median " +
                        "(median |z| " + ReportFigure(c.medianAbsZ) + " over " + std::to_string(c.usedFolds) +
                        " leave-one-out fold(s)" + (c.usedFolds < 5 ? "; few folds, a rough figure" : "") + ")");
    }
    lines.push_back("Mean 95 % width: " + ReportFigure(m.meanWidth95) + " " + unit + " over " +
                    std::to_string(m.samples.size()) + " data samples");
    // The suggestion line appears only when the model found one.
    if (m.suggestion.any) {
        lines.push_back("Suggested tie point: depth " + FormatGeneral(m.suggestion.depth) + " (95 % interval " +
                        ReportFigure(m.suggestion.width) + " wide)");
    }
    return lines;
}

}  // namespace lumbo

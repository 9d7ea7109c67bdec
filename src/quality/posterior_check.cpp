/*
 * Runs the leave-one-out check of a posterior and formats what it found. RunPosteriorCheck builds
 * a request for every sub-model and every interior fold, runs the posterior, and then recalibrates
 * each sampled fold on the other sampled folds alone. It also sums the squared errors of the raw
 * median and of the linear age. PosteriorFoldRow and the two line builders only read the
 * PosteriorCheck this returns.
 */
#include "quality/posterior_check.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "quality/posterior_request.h"
#include "quality/quality_report.h"

namespace lumbo {

PosteriorCheck RunPosteriorCheck(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t paths,
                                 uint64_t seed, int32_t workers, const posterior::PosteriorProgress& progress) {
    // With fewer than three tie points there is no interior tie point to leave out:
    // BuildPosteriorRequest's fold loop, p from 1 while p + 1 < count, would make no fold.
    const int32_t tiePoints = snapshot.state.tiePointCount;
    if (tiePoints < 3) {
        throw LumboError("The leave-one-out check needs at least three tie points; the time model has " +
                         std::to_string(tiePoints));
    }
    // std::nullopt asks for the interval of every sub-model.
    posterior::PosteriorRequest request = BuildPosteriorRequest(snapshot, overrides, std::nullopt);
    // Below, only the calibration's folds and the status fields of the result are read.
    request.sampleIntervals = false;
    request.paths = paths;
    request.seed = seed;
    request.workers = workers;
    const posterior::PosteriorModel model = posterior::RunPosterior(snapshot.state, request, progress);

    PosteriorCheck check;
    check.status = model.status;
    check.problem = model.problem;
    check.hyperparameters = model.hyperparameters;
    check.hiatuses = model.hiatuses;
    const std::vector<posterior::FoldOutcome>& folds = model.calibration.folds;
    // The squares are summed in long double and divided only once, at the end.
    long double median = 0, linear = 0;
    for (size_t k = 0; k < folds.size(); ++k) {
        PosteriorFold f;
        f.fold = folds[k];
        // A fold that was not sampled keeps factor and weight 1 and inside false. It is still
        // pushed so that the table shows it, but it adds nothing to the sums or to usedFolds.
        if (f.fold.sampled) {
            posterior::Calibration others;
            for (size_t o = 0; o < folds.size(); ++o) {
                if (o != k && folds[o].sampled) others.folds.push_back(folds[o]);
            }
            // The calibration leaves out the fold itself. With 5 sampled folds, fold k is judged
            // by the factor and weight learned from the other 4.
            posterior::Calibrate(others);
            f.factor = others.factor;
            f.weight = others.weight;
            f.age = posterior::BlendedFoldAges(f.fold, others);
            // Both bounds are inclusive. inside uses the calibrated quantiles, insideRaw the
            // fold's own raw posterior.
            f.inside = f.age.p2_5 <= f.fold.age && f.fold.age <= f.age.p97_5;
            f.insideRaw = f.fold.rawAge.p2_5 <= f.fold.age && f.fold.age <= f.fold.rawAge.p97_5;
            // The RMS measures the raw median rawAge.p50, not the calibrated f.age.
            const double e = f.fold.rawAge.p50 - f.fold.age, l = f.fold.linearAge - f.fold.age;
            median += static_cast<long double>(e) * e;
            linear += static_cast<long double>(l) * l;
            ++check.usedFolds;
            check.inside += f.inside;
            check.insideRaw += f.insideRaw;
        }
        check.folds.push_back(f);
    }
    if (check.usedFolds > 0) {
        // For example, errors of 3 and 4 give sqrt(25 / 2) ≈ 3.54. With no used folds both RMS
        // figures stay 0.
        check.medianRms = static_cast<double>(std::sqrt(median / check.usedFolds));
        check.linearRms = static_cast<double>(std::sqrt(linear / check.usedFolds));
    }
    return check;
}

std::vector<std::string> PosteriorFoldRow(const PosteriorFold& f) {
    const posterior::FoldOutcome& o = f.fold;
    // The tie point is shown counted from 1.
    std::vector<std::string> row = {std::to_string(o.tiePoint + 1), FormatGeneral(o.depth), ReportFigure(o.age)};
    if (o.sampled) {
        row.push_back(ReportFigure(o.rawAge.p50));
        row.push_back(ReportFigure(o.rawAge.p50 - o.age));
        row.push_back(ReportFigure(f.age.p2_5));
        row.push_back(ReportFigure(f.age.p97_5));
        row.push_back(f.inside ? "yes" : "no");
    } else {
        // Five placeholders fill Median_Age through Inside_95, so a refused fold's row still lines
        // up with the ten columns of kPosteriorFoldColumns.
        row.insert(row.end(), {"refused", "-", "-", "-", "-"});
    }
    row.push_back(ReportFigure(o.linearAge));
    row.push_back(ReportFigure(o.linearAge - o.age));
    return row;
}

std::string PosteriorRmsLine(const PosteriorCheck& check, const std::string& unit) {
    return "Leave-one-out: posterior median RMS " + ReportFigure(check.medianRms) + " " + unit + ", linear RMS " +
           ReportFigure(check.linearRms) + " " + unit + " over " + std::to_string(check.usedFolds) + " folds";
}

std::string PosteriorCoverageLine(const PosteriorCheck& check) {
    const int32_t n = check.usedFolds;
    // 19 of 21 gives 90.48, which rounds to 90. With no used folds the percentage is 0 and nothing
    // is divided by zero.
    const int percent = n > 0 ? static_cast<int>(std::lround(100.0 * check.inside / n)) : 0;
    return "95 % intervals held the left-out age in " + std::to_string(check.inside) + " of " + std::to_string(n) +
           " folds (" + std::to_string(percent) + " %; each calibrated on the other folds); raw intervals in " +
           std::to_string(check.insideRaw) + " of " + std::to_string(n);
}

}  // namespace lumbo

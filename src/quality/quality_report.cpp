/*
 * Formatting helpers shared by the reports of the leave-one-out check and the settings sweep.
 * ReportFigure is the number format used by most of the other helpers. The sweep helpers count
 * each setting's refused folds, its sub-models with a finding, and whether it is a median member.
 * SweepTableCsv puts all of these into one row per setting, in the order of its header.
 */
#include "quality/quality_report.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"

namespace lumbo {

std::string ReportFigure(double value) {
    if (std::isnan(value)) return "n/a";
    char buf[48];
    // Between 1000 and 10^6, %.0f avoids the exponent that %.4g would give: 12345.6 becomes
    // "12346", not "1.235e+04". Smaller values keep four significant digits, so 19.951 becomes
    // "19.95". Larger ones switch to exponent form.
    if (std::fabs(value) >= 1000 && std::fabs(value) < 1e6) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
    } else {
        std::snprintf(buf, sizeof buf, "%.4g", value);
    }
    return buf;
}

std::vector<std::string> FoldRow(const Fold& f) {
    // The tie point is counted from 1. A refused fold shows "refused" and "-" in the alignment's
    // columns, while the linear columns are always filled.
    return {std::to_string(f.tiePoint + 1),
            ReportFigure(f.depth),
            ReportFigure(f.age),
            f.aligned ? ReportFigure(f.alignedAge) : "refused",
            f.aligned ? ReportFigure(f.AlignedError()) : "-",
            ReportFigure(f.linearAge),
            ReportFigure(f.LinearError())};
}

std::string LeaveOneOutLine(const LeaveOneOut& check, const std::string& unit) {
    return "Leave-one-out: Lumbo RMS " + ReportFigure(check.alignedRms) + " " + unit + ", linear RMS " +
           ReportFigure(check.linearRms) + " " + unit + " over " + std::to_string(check.usedFolds) + " folds";
}

std::string SweepBandText(const SettingsOverrides& s) {
    if (!s.band) return "default";
    char buf[64];
    // The bounds use %g, so lo 0.5 and hi 2 over the whole model read "whole:0.5-2".
    std::snprintf(buf, sizeof buf, "%s%g-%g", s.band->wholeModel ? "whole:" : "", s.band->lo, s.band->hi);
    return buf;
}

std::string SweepSettingLabel(const SettingsOverrides& s) {
    // An unset option shows the default assumed here: window 1, euclide for any method but 1,
    // elasticity 100, hiatuses off.
    return "band " + SweepBandText(s) + ", window " + std::to_string(s.window.value_or(1)) + ", " +
           (s.method.value_or(0) == 1 ? "correlation" : "euclide") + ", elasticity " +
           FormatGeneral(s.elasticity.value_or(100)) + ", hiatuses " + (s.hiatuses.value_or(false) ? "on" : "off");
}

int32_t SubModelsWith(const ModelRun& run, RunWarning finding) {
    int32_t count = 0;
    // Sub-models are counted, not findings: a sub-model with the finding counts once.
    for (const RunDiagnostics& d : run.diagnostics) count += HasFinding(d, finding) ? 1 : 0;
    return count;
}

bool InMedian(const Recommendation& recommendation, size_t s) {
    for (size_t m : recommendation.members) {
        if (m == s) return true;
    }
    return false;
}

int32_t RefusedFolds(const LeaveOneOut& check) {
    int32_t refused = 0;
    for (const Fold& f : check.folds) refused += f.aligned ? 0 : 1;
    return refused;
}

std::string FlagText(const SettingResult& result) {
    std::string text;
    // The reasons are joined with "; "; a setting with no reasons gives an empty string.
    for (const std::string& reason : result.flagReasons) text += (text.empty() ? "" : "; ") + reason;
    return text;
}

std::string SweepTableCsv(const SweepResult& sweep, const Recommendation& rec) {
    std::string text =
        "setting,band,window,method,elasticity,hiatuses,loo_rms,linear_loo_rms,folds,refused_submodels,"
        "refused_folds,warnings,pileup_submodels,closed_cells_submodels,max_edge_submodels,min_edge_submodels,"
        "correlation_drop_submodels,flagged,flag_reasons,median_member\n";
    for (size_t s = 0; s < sweep.settings.size(); ++s) {
        const SettingResult& r = sweep.settings[s];
        const SettingsOverrides& a = r.settings;
        char buf[512];
        // Settings are counted from 1. The twenty fields must follow the header's order. The flag
        // reasons are quoted, so a comma inside a reason stays within one field.
        std::snprintf(buf, sizeof buf, "%zu,%s,%s,%s,%s,%s,%.10g,%.10g,%d,%zu,%d,%d,%d,%d,%d,%d,%d,%s,\"%s\",%s\n",
                      s + 1, SweepBandText(a).c_str(), std::to_string(a.window.value_or(1)).c_str(),
                      a.method.value_or(0) == 1 ? "correlation" : "euclide",
                      FormatGeneral(a.elasticity.value_or(100)).c_str(),
                      a.hiatuses.value_or(false) ? "on" : "off", r.check.alignedRms, r.check.linearRms,
                      r.check.usedFolds, r.run.refusals.size(), RefusedFolds(r.check), r.run.WarningCount(),
                      SubModelsWith(r.run, RunWarning::PileUp), SubModelsWith(r.run, RunWarning::ClosedCells),
                      SubModelsWith(r.run, RunWarning::RateAtMaxEdge), SubModelsWith(r.run, RunWarning::RateAtMinEdge),
                      SubModelsWith(r.run, RunWarning::CorrelationDrops), r.flagged ? "yes" : "no",
                      FlagText(r).c_str(), InMedian(rec, s) ? "yes" : "no");
        text += buf;
    }
    return text;
}

}  // namespace lumbo

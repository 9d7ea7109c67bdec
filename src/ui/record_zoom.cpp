/*
 * Finds the depth and age extent of the loaded record from the data depths and the age column of
 * the result rows. It then pads that extent and applies it to the time-model chart and three
 * engine charts. Depths come from the first and last data sample, and ages come from scanning
 * every finite result age.
 */
#include "ui/record_zoom.h"

#include <cmath>

#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/qt_view.h"
#include "ui/time_model_panel.h"

namespace lumbo {

RecordSpan RecordSpanOf(const WorkingState& state) {
    RecordSpan span;
    // Column 1 of each result row is read as the age, so one row per data sample and at least two
    // columns are required.
    if (!state.AllLoaded() || state.dataCount < 2 || state.result.Rows() != state.dataCount ||
        state.result.Cols() < 2) {
        return span;
    }
    // `Valid` later rejects the span unless the first depth is smaller than the last.
    span.depthLo = state.dataDepths.front();
    span.depthHi = state.dataDepths.back();
    bool any = false;
    for (int32_t r = 0; r < state.dataCount; ++r) {
        const double age = state.result[r][1];
        // Non-finite ages are skipped; if all are skipped, the default all-zero span is returned,
        // which fails `Valid` because depthLo equals depthHi.
        if (!std::isfinite(age)) continue;
        if (!any || age < span.ageLo) span.ageLo = age;
        if (!any || age > span.ageHi) span.ageHi = age;
        any = true;
    }
    if (!any) return RecordSpan();
    return span;
}

RecordSpan WithMargin(const RecordSpan& span, double fraction) {
    RecordSpan wide = span;
    const double depthPad = (span.depthHi - span.depthLo) * fraction;
    double agePad = (span.ageHi - span.ageLo) * fraction;
    // With all ages 10 and a fraction of 0.03, the pad is 0.3; with all ages 0, the pad is 1.
    if (agePad == 0) agePad = span.ageLo == 0 ? 1 : std::fabs(span.ageLo) * fraction;
    wide.depthLo -= depthPad;
    wide.depthHi += depthPad;
    wide.ageLo -= agePad;
    wide.ageHi += agePad;
    return wide;
}

void ZoomToRecord(MainWindow& main) {
    const WorkingState& state = main.State();
    const RecordSpan span = RecordSpanOf(state);
    if (!span.Valid()) {
        main.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    const RecordSpan wide = WithMargin(span, 0.03);
    main.TimeModel().Chart()->ZoomTo(QCPRange(wide.depthLo, wide.depthHi), QCPRange(wide.ageLo, wide.ageHi));
    QtView& view = main.EngineView();
    // The data chart gets the unpadded depths, while both age charts get the padded ages.
    view.FixRange(ChartId::DataChart, span.depthLo, span.depthHi);
    view.FixRange(ChartId::DataTargetChart, wide.ageLo, wide.ageHi);
    view.FixRange(ChartId::RateChart, wide.ageLo, wide.ageHi);
}

}  // namespace lumbo

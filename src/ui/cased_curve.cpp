/*
 * Draws a line over a wider casing curve that shares the line's data container. The casing is
 * marked with a property holding a pointer to its line, so CasingOf can find it by scanning the
 * chart's plottables.
 */
#include "ui/cased_curve.h"

#include "ui/lumbo_chart.h"

namespace lumbo {

namespace {
const char* const kCasingOf = "casingOf";
}

QCPCurve* AddCasedLine(LumboChart& chart, const QPen& line, const QPen& casing) {
    QCPCurve* under = chart.AddLineSeries(casing);
    QCPCurve* over = chart.AddLineSeries(line);
    under->setData(over->data());  // one container: whatever fills the line fills its casing
    under->removeFromLegend();
    // The pointer is only compared, never dereferenced.
    under->setProperty(kCasingOf, QVariant::fromValue(static_cast<void*>(over)));
    return over;
}

QCPCurve* CasingOf(LumboChart& chart, const QCPCurve* line) {
    for (int k = 0; k < chart.plottableCount(); ++k) {
        auto* curve = qobject_cast<QCPCurve*>(chart.plottable(k));
        // A curve without the property yields a null pointer, which a non-null line never matches.
        if (curve && curve->property(kCasingOf).value<void*>() == line) return curve;
    }
    return nullptr;
}

}  // namespace lumbo

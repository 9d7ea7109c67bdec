/*
 * Shows a matrix map's ColourScale as a QCustomPlot colour bar under its chart. Each ColourBar is
 * created once per chart and adds a bottom bar, hidden at first. It runs Update before every
 * replot, which asks ColourBarOf for a gradient and range built from the scale's stops. The bar is
 * shown only while the map is active and the scale has finite end values, and FitTicks then
 * matches the tick count to the bar's width.
 */
#include "ui/colour_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/colour_scale.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"

namespace lumbo {

bool ColourBarOf(const ColourScale& scale, QCPColorGradient& gradient, QCPRange& range) {
    const auto& stops = scale.Stops();
    if (stops.empty()) return false;
    // Only the first and last stops set the range. Positions are clamped to 0..1, so any stop
    // outside these ends is pinned to an end.
    const double lo = stops.front().first, hi = stops.back().first;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
    gradient = QCPColorGradient();
    gradient.clearColorStops();
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    gradient.setLevelCount(1000);  // fine enough for the tenth-of-span stop
    const auto colour = [](Rgb c) { return QColor(c.r, c.g, c.b); };
    if (!(hi > lo)) {
        // Every value the same: the scale paints it in its first colour.
        const Rgb first = scale.ColourAt(lo);
        gradient.setColorStopAt(0, colour(first));
        gradient.setColorStopAt(1, colour(first));
        // A zero value gets ±0.5, any other value ±5 %: lo 200 gives a range of 190 to 210.
        const double pad = lo == 0 ? 0.5 : std::fabs(lo) * 0.05;
        range = QCPRange(lo - pad, lo + pad);
        return true;
    }
    for (const auto& [value, c] : stops) {
        if (!std::isfinite(value)) continue;
        // With stops at 0, 5 and 10, the middle colour sits at position 0.5.
        gradient.setColorStopAt(std::clamp((value - lo) / (hi - lo), 0.0, 1.0), colour(c));
    }
    range = QCPRange(lo, hi);
    return true;
}

void FitTicks(QCPColorScale& bar) {
    // About one label per 55 pixels: four on a narrow bar printed into each other.
    const int width = bar.outerRect().width();
    // A 165-pixel bar gets 3 ticks, a 100-pixel bar 2 (1 is clamped up), a 300-pixel bar 4, and a
    // bar not yet laid out (width 0) also gets 4.
    bar.axis()->ticker()->setTickCount(width > 0 ? std::clamp(width / 55, 2, 4) : 4);
}

ColourBar::ColourBar(LumboChart& chart, const MatrixColorMap& map, const QString& title)
    : QObject(&chart), map_(map), bar_(new QCPColorScale(&chart)) {
    bar_->setType(QCPAxis::atBottom);
    bar_->setBarWidth(9);
    bar_->axis()->setLabel(title);
    bar_->axis()->ticker()->setTickCount(4);
    chart.AddUnderPlot(bar_);
    // Stays hidden until the first replot's Update decides.
    bar_->setVisible(false);
    connect(&chart, &QCustomPlot::beforeReplot, this, &ColourBar::Update);
}

void ColourBar::Update() {
    QCPColorGradient gradient;
    QCPRange range;
    const bool shown = map_.Active() && ColourBarOf(map_.Scale(), gradient, range);
    bar_->setVisible(shown);
    if (!shown) return;
    bar_->setGradient(gradient);
    bar_->setDataRange(range);
    FitTicks(*bar_);
}

}  // namespace lumbo

/*
 * Draws a settings spread as two graphs on one chart, with the upper graph filled down to the
 * lower so that the area between them is shaded. Show replaces the data of both graphs and Clear
 * empties them; Shown is read from the upper graph's data alone.
 */
#include "ui/spread_band.h"

#include "quality/settings_spread.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

SpreadBand::SpreadBand(LumboChart& chart) : chart_(chart) {
    // Under the chart's lines, over its grid.
    if (!chart.layer("band")) chart.addLayer("band", chart.layer("main"), QCustomPlot::limBelow);
    // The "band" layer is added only when the chart has none yet, so bands on the same chart share
    // it; both graphs are put on it below.
    Lower = new QCPGraph(chart.xAxis, chart.yAxis);
    Upper = new QCPGraph(chart.xAxis, chart.yAxis);
    const QPen edge(QColor(230, 120, 0, 160), 1);
    for (QCPGraph* g : {Lower, Upper}) {
        g->setLayer("band");
        g->setPen(edge);
        g->setSelectable(QCP::stNone);
        g->removeFromLegend();
    }
    // Only Upper has a brush; its channel fill down to Lower shades exactly the space between the
    // smallest and the largest age.
    Upper->setBrush(QColor(255, 150, 30, 90));
    Upper->setChannelFillGraph(Lower);
}

void SpreadBand::Show(const SettingsSpread& spread) {
    const int n = static_cast<int>(spread.depths.size());
    QVector<double> depths(n), lower(n), upper(n);
    for (int k = 0; k < n; ++k) {
        depths[k] = spread.depths[static_cast<size_t>(k)];
        lower[k] = spread.minAges[static_cast<size_t>(k)];
        upper[k] = spread.maxAges[static_cast<size_t>(k)];
    }
    // Passing true declares the depths already in ascending order, so they are kept in the order
    // the spread gives them.
    Lower->setData(depths, lower, true);
    Upper->setData(depths, upper, true);
    Upper->setName(QString("Sensitivity to settings (%1 settings)").arg(spread.settings));
    if (n > 0) Upper->addToLegend();
    else Upper->removeFromLegend();
    chart_.Refresh();
}

void SpreadBand::Clear() {
    if (!Shown()) return;
    Lower->data()->clear();
    Upper->data()->clear();
    Upper->removeFromLegend();
    chart_.Refresh();
}

bool SpreadBand::Shown() const { return Upper->dataCount() > 0; }

QString SpreadBand::Name() const { return Upper->name(); }

}  // namespace lumbo

/*
 * Draws a posterior's quantiles over charts that already exist. The age overlay makes a filled
 * grey band from two graphs, a median curve, a diamond marker with a text label for the suggested
 * tie point, and a pool of thin path curves that only grows. The rate overlay makes the same band
 * and median, placed at the samples' median ages. Each overlay creates its plottables once, in its
 * constructor, on the chart it holds by reference. Show replaces their data and legend entries,
 * Clear empties them, and Shown tells whether the band holds any data.
 */
#include "ui/posterior_overlay.h"

#include "ui/lumbo_chart.h"

namespace lumbo {
namespace {

// Under the chart's lines, over its grid (the layer the sensitivity band uses).
void EnsureBandLayer(LumboChart& chart) {
    // The layer is made only once per chart, so a second overlay on the same chart reuses it and
    // both sit just below "main", above the grid.
    if (!chart.layer("band")) chart.addLayer("band", chart.layer("main"), QCustomPlot::limBelow);
}

// The band is the area between the two graphs: the brush goes on upper and its channel fill graph
// is lower. Both edges get the thin pen, no selection and no legend entry until Legend adds one.
void MakeBand(LumboChart& chart, QCPGraph*& lower, QCPGraph*& upper, const QColor& fill, const QColor& edge) {
    EnsureBandLayer(chart);
    lower = new QCPGraph(chart.xAxis, chart.yAxis);
    upper = new QCPGraph(chart.xAxis, chart.yAxis);
    for (QCPGraph* g : {lower, upper}) {
        g->setLayer("band");
        g->setPen(QPen(edge, 1));
        g->setSelectable(QCP::stNone);
        g->removeFromLegend();
    }
    upper->setBrush(fill);
    upper->setChannelFillGraph(lower);
}

QCPCurve* MakeCurve(LumboChart& chart, const QPen& pen) {
    auto* curve = new QCPCurve(chart.xAxis, chart.yAxis);
    curve->setPen(pen);
    curve->setSelectable(QCP::stNone);
    curve->removeFromLegend();
    return curve;
}

// Removing the entry when nothing is shown keeps an empty overlay out of the legend.
void Legend(QCPAbstractPlottable* p, const QString& name, bool shown) {
    p->setName(name);
    if (shown) p->addToLegend();
    else p->removeFromLegend();
}

}  // namespace

PosteriorAgeOverlay::PosteriorAgeOverlay(LumboChart& chart) : chart_(chart) {
    MakeBand(chart, Lower, Upper, QColor(128, 128, 128, 100), QColor(110, 110, 110, 160));
    Median = MakeCurve(chart, QPen(QColor(0, 70, 200), 2));
    Suggestion = MakeCurve(chart, QPen(Qt::NoPen));
    Suggestion->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(QColor(200, 100, 0), 2), QColor(255, 170, 40), 12));
    Suggestion->setLineStyle(QCPCurve::lsNone);
    SuggestionLabel = new QCPItemText(&chart);
    SuggestionLabel->setText("Suggested tie point");
    SuggestionLabel->setColor(QColor(160, 80, 0));
    SuggestionLabel->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    SuggestionLabel->setPadding(QMargins(8, 0, 0, 8));
    SuggestionLabel->setSelectable(false);
    SuggestionLabel->setVisible(false);
}

void PosteriorAgeOverlay::Show(const std::vector<posterior::SamplePosterior>& samples,
                               const std::vector<std::vector<double>>& paths,
                               const posterior::SuggestedTie& suggestion) {
    const int n = static_cast<int>(samples.size());
    QVector<double> depths(n), lower(n), upper(n), median(n);
    for (int s = 0; s < n; ++s) {
        const posterior::SamplePosterior& x = samples[static_cast<size_t>(s)];
        depths[s] = x.depth;
        lower[s] = x.age.p2_5;
        upper[s] = x.age.p97_5;
        median[s] = x.age.p50;
    }
    // The true flag tells QCPGraph the keys are already sorted, so the samples must come in depth
    // order or the band is drawn wrongly.
    Lower->setData(depths, lower, true);
    Upper->setData(depths, upper, true);
    Median->setData(depths, median);
    // One curve per path, made as needed, the extra ones emptied.
    while (Paths.size() < paths.size()) {
        QCPCurve* c = MakeCurve(chart_, QPen(QColor(60, 60, 60, 70), 1));
        c->setLayer("band");
        Paths.push_back(c);
    }
    for (size_t k = 0; k < Paths.size(); ++k) {
        // A path whose length differs from the sample count is emptied rather than drawn against
        // the wrong depths.
        if (k < paths.size() && paths[k].size() == samples.size()) {
            Paths[k]->setData(depths, QVector<double>(paths[k].begin(), paths[k].end()));
        } else {
            Paths[k]->data()->clear();
        }
        // Only the first path gets a legend entry below, named with the path count, so 20 paths
        // give a single entry.
        Paths[k]->removeFromLegend();
    }
    Legend(Upper, "Posterior 95 % interval (calibrated)", n > 0);
    if (!paths.empty() && n > 0) Legend(Paths.front(), QString("Sampled paths (%1)").arg(paths.size()), true);
    Legend(Median, "Posterior median", n > 0);
    Suggestion->data()->clear();
    SuggestionLabel->setVisible(false);
    // The marker is placed only where a sample's depth equals the suggested depth exactly. When no
    // sample matches, the label stays hidden and the legend entry is removed.
    if (suggestion.any && suggestion.row >= 0) {
        // The median age at the suggested depth.
        for (const posterior::SamplePosterior& x : samples) {
            if (x.depth != suggestion.depth) continue;
            Suggestion->addData(x.depth, x.age.p50);
            SuggestionLabel->position->setCoords(x.depth, x.age.p50);
            SuggestionLabel->setVisible(true);
            break;
        }
    }
    Legend(Suggestion, "Suggested tie point", Suggestion->dataCount() > 0);
    chart_.Refresh();
}

// The plottables, including every path curve, are kept for the next Show; only their data and
// legend entries go.
void PosteriorAgeOverlay::Clear() {
    for (QCPGraph* g : {Lower, Upper}) g->data()->clear();
    for (QCPCurve* c : Paths) {
        c->data()->clear();
        c->removeFromLegend();
    }
    for (QCPCurve* c : {Median, Suggestion}) {
        c->data()->clear();
        c->removeFromLegend();
    }
    Upper->removeFromLegend();
    SuggestionLabel->setVisible(false);
    chart_.Refresh();
}

// Judged by the upper band alone, so Show with no samples also reads as not shown.
bool PosteriorAgeOverlay::Shown() const { return Upper->dataCount() > 0; }

PosteriorRateOverlay::PosteriorRateOverlay(LumboChart& chart) : chart_(chart) {
    MakeBand(chart, Lower, Upper, QColor(128, 128, 128, 100), QColor(110, 110, 110, 160));
    Median = MakeCurve(chart, QPen(QColor(0, 70, 200), 1.5));
}

void PosteriorRateOverlay::Show(const std::vector<posterior::SamplePosterior>& samples) {
    // At each sample's median age; a rate band over time.
    const int n = static_cast<int>(samples.size());
    QVector<double> ages(n), lower(n), upper(n), median(n);
    for (int s = 0; s < n; ++s) {
        const posterior::SamplePosterior& x = samples[static_cast<size_t>(s)];
        ages[s] = x.age.p50;
        lower[s] = x.rate.p2_5;
        upper[s] = x.rate.p97_5;
        median[s] = x.rate.p50;
    }
    // Without the sorted flag, QCPGraph sorts the points by key, so the band runs in age order
    // whatever order the samples come in.
    Lower->setData(ages, lower);
    Upper->setData(ages, upper);
    Median->setData(ages, median);
    Legend(Upper, "Posterior 95 % rate interval", n > 0);
    Legend(Median, "Posterior median rate", n > 0);
    chart_.Refresh();
}

void PosteriorRateOverlay::Clear() {
    for (QCPGraph* g : {Lower, Upper}) g->data()->clear();
    Median->data()->clear();
    Upper->removeFromLegend();
    Median->removeFromLegend();
    chart_.Refresh();
}

bool PosteriorRateOverlay::Shown() const { return Upper->dataCount() > 0; }

}  // namespace lumbo

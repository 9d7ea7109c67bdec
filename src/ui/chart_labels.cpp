#include "ui/chart_labels.h"

#include "ui/colour_bar.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"

namespace lumbo {

namespace {

QString WithUnit(const QString& name, const QString& unit) { return unit.isEmpty() ? name : name + " (" + unit + ")"; }

// "Chart: across 1.5 m, up 0.25".
void LineReadout(LumboChart* chart, const QString& name, const QString& across, const QString& acrossUnit,
                 const QString& up, const QString& upUnit) {
    chart->SetReadout([=](double x, double y) {
        const QString u1 = acrossUnit.isEmpty() ? QString() : " " + acrossUnit;
        const QString u2 = upUnit.isEmpty() ? QString() : " " + upUnit;
        return name + ": " + across + " " + ReadoutNumber(x) + u1 + ", " + up + " " + ReadoutNumber(y) + u2;
    });
}

void Name(QCPAbstractPlottable* series, const QString& name) {
    series->setName(name);
    series->addToLegend();
}

}  // namespace

void LabelPlotsCharts(PlotsWindow& plots, const AxisUnits& u) {
    plots.dataChart->SetAxisTitles(WithUnit("Depth", u.data), "Value (standardised)");
    plots.dataTargetChart->SetAxisTitles(WithUnit("Time", u.target), "Value (standardised)");
    plots.rateChart->SetAxisTitles(WithUnit("Time", u.target), WithUnit("Sed. rate", u.Rate()));
    LineReadout(plots.dataChart, "Data", "depth", u.data, "value", "");
    LineReadout(plots.dataTargetChart, "Data and Target", "time", u.target, "value", "");
    LineReadout(plots.rateChart, "Sedimentation rate", "time", u.target, "rate", u.Rate());
    for (LumboChart* chart : {plots.dataChart, plots.dataTargetChart, plots.rateChart})
        chart->replot(QCustomPlot::rpQueuedReplot);
}

void LabelMainCharts(MainWindow& main, const AxisUnits& u, const MatrixRun& run) {
    main.timeModelChart->SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Time", u.target));
    LineReadout(main.timeModelChart, "Time model", "depth", u.data, "time", u.target);
    main.costChart->SetAxisTitles("Target sample", "Data sample");
    main.accumulatedCostChart->SetAxisTitles("Target sample", "Data sample");
    const MatrixColorMap* cost = main.costMap;
    const MatrixColorMap* accumulated = main.accumulatedCostMap;
    main.costChart->SetReadout([cost, &run, u](double x, double y) {
        return MatrixReadout("Cost matrix", "local cost", *cost, run, u, x, y);
    });
    main.accumulatedCostChart->SetReadout([accumulated, &run, u](double x, double y) {
        return MatrixReadout("Accumulated cost matrix", "accumulated cost", *accumulated, run, u, x, y);
    });
    for (LumboChart* chart : {main.timeModelChart, main.costChart, main.accumulatedCostChart})
        chart->replot(QCustomPlot::rpQueuedReplot);
}

void AddPlotsLegends(PlotsWindow& plots) {
    Name(plots.dataCurve, "Data");
    Name(plots.resampledCurve, "Current sub-model, resampled");
    Name(plots.targetCurve, "Target");
    Name(plots.dataOnTargetCurve, "Data placed on the time axis");
    Name(plots.rateCurve, "Sedimentation rate");
    plots.rateChart->NonFiniteMarks()->setName("Hiatus (infinite rate)");
    for (LumboChart* chart : {plots.dataChart, plots.dataTargetChart, plots.rateChart}) {
        chart->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
    }
}

void AddMainLegendsAndColourBars(MainWindow& main) {
    Name(main.ageDepthCurve, "Tie points, or after a run the aligned ages");
    Name(main.tiePointCurve, "Current sub-model's tie points");
    main.timeModelChart->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
    main.timeModelChart->SetLegendCorner(Qt::AlignTop | Qt::AlignLeft, true);
    Name(main.costPathCurve, "Warping path");
    Name(main.accumulatedPathCurve, "Warping path");
    for (LumboChart* chart : {main.costChart, main.accumulatedCostChart})
        chart->ShowLegend(QColor(70, 70, 70, 215), Qt::white);
    new ColourBar(*main.costChart, *main.costMap, "Local cost");
    new ColourBar(*main.accumulatedCostChart, *main.accumulatedCostMap, "Accumulated cost");
}

}  // namespace lumbo

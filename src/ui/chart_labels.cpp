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

void LabelPlotsCharts(TForm2& plots, const AxisUnits& u) {
    plots.Chart1->SetAxisTitles(WithUnit("Depth", u.data), "Value (standardised)");
    plots.Chart2->SetAxisTitles(WithUnit("Time", u.target), "Value (standardised)");
    plots.Chart3->SetAxisTitles(WithUnit("Time", u.target), WithUnit("Sed. rate", u.Rate()));
    LineReadout(plots.Chart1, "Data", "depth", u.data, "value", "");
    LineReadout(plots.Chart2, "Data and Target", "time", u.target, "value", "");
    LineReadout(plots.Chart3, "Sedimentation rate", "time", u.target, "rate", u.Rate());
    for (LumboChart* chart : {plots.Chart1, plots.Chart2, plots.Chart3}) chart->replot(QCustomPlot::rpQueuedReplot);
}

void LabelMainCharts(TForm1& main, const AxisUnits& u, const MatrixRun& run) {
    main.Chart3->SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Time", u.target));
    LineReadout(main.Chart3, "Time model", "depth", u.data, "time", u.target);
    main.Chart4->SetAxisTitles("Target sample", "Data sample");
    main.Chart5->SetAxisTitles("Target sample", "Data sample");
    const MatrixColorMap* cost = main.Chart4ColorMapSeries1;
    const MatrixColorMap* accumulated = main.Chart5ColorMapSeries1;
    main.Chart4->SetReadout([cost, &run, u](double x, double y) {
        return MatrixReadout("Cost matrix", "local cost", *cost, run, u, x, y);
    });
    main.Chart5->SetReadout([accumulated, &run, u](double x, double y) {
        return MatrixReadout("Accumulated cost matrix", "accumulated cost", *accumulated, run, u, x, y);
    });
    for (LumboChart* chart : {main.Chart3, main.Chart4, main.Chart5}) chart->replot(QCustomPlot::rpQueuedReplot);
}

void AddPlotsLegends(TForm2& plots) {
    Name(plots.Chart1LineSeries1, "Data");
    Name(plots.Chart1LineSeries2, "Current sub-model, resampled");
    Name(plots.Chart2LineSeries1, "Target");
    Name(plots.Chart2LineSeries2, "Data placed on the time axis");
    Name(plots.Chart3LineSeries1, "Sedimentation rate");
    plots.Chart3->NonFiniteMarks()->setName("Hiatus (infinite rate)");
    for (LumboChart* chart : {plots.Chart1, plots.Chart2, plots.Chart3}) {
        chart->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
    }
}

void AddMainLegendsAndColourBars(TForm1& main) {
    Name(main.Chart3LineSeries1, "Tie points, or after a run the aligned ages");
    Name(main.Chart3LineSeries2, "Current sub-model's tie points");
    main.Chart3->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
    main.Chart3->SetLegendCorner(Qt::AlignTop | Qt::AlignLeft, true);
    Name(main.Chart4LineSeries1, "Warping path");
    Name(main.Chart5LineSeries1, "Warping path");
    for (LumboChart* chart : {main.Chart4, main.Chart5}) chart->ShowLegend(QColor(70, 70, 70, 215), Qt::white);
    new ColourBar(*main.Chart4, *main.Chart4ColorMapSeries1, "Local cost");
    new ColourBar(*main.Chart5, *main.Chart5ColorMapSeries1, "Accumulated cost");
}

}  // namespace lumbo

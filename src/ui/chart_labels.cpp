/*
 * Gives each chart its axis titles, its status-bar read-out and its legend entries, all built from
 * the axis units passed in. The Label functions set the titles through WithUnit and install a
 * read-out closure, LineReadout for line charts and MatrixReadout for matrix charts, then queue a
 * replot so the new titles show. They can be called again whenever the units change. The Add
 * functions name the given curves, add them to the legend, and style and place it. For a matrix
 * chart they also attach a ColourBar, which the chart owns as the bar's QObject parent.
 */
#include "ui/chart_labels.h"

#include "ui/colour_bar.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"

namespace lumbo {

namespace {

// An empty unit leaves the name bare: ("Depth", "m") gives "Depth (m)", while ("Depth", "") gives
// "Depth".
QString WithUnit(const QString& name, const QString& unit) { return unit.isEmpty() ? name : name + " (" + unit + ")"; }

// "Chart: across 1.5 m, up 0.25".
void LineReadout(LumboChart& chart, const QString& name, const QString& across, const QString& acrossUnit,
                 const QString& up, const QString& upUnit) {
    // The lambda captures every string by value, so the read-out outlives the caller's strings.
    // Both numbers go through ReadoutNumber.
    chart.SetReadout([=](double x, double y) {
        // A unit is added, with a leading space, only when it is given, so a unitless axis ends at
        // its number: "value 0.25", not "value 0.25 ".
        const QString u1 = acrossUnit.isEmpty() ? QString() : " " + acrossUnit;
        const QString u2 = upUnit.isEmpty() ? QString() : " " + upUnit;
        return name + ": " + across + " " + ReadoutNumber(x) + u1 + ", " + up + " " + ReadoutNumber(y) + u2;
    });
}

// Dereferences `series`, so it must not be null. The name set here is the text its legend entry
// shows.
void Name(QCPAbstractPlottable* series, const QString& name) {
    series->setName(name);
    series->addToLegend();
}

}  // namespace

void LabelPlotsCharts(LumboChart& data, LumboChart& dataTarget, LumboChart& rate, const AxisUnits& u) {
    // Both line charts plot standardised values, so their y titles carry no unit.
    data.SetAxisTitles(WithUnit("Depth", u.data), "Value (standardised)");
    dataTarget.SetAxisTitles(WithUnit("Time", u.target), "Value (standardised)");
    rate.SetAxisTitles(WithUnit("Time", u.target), WithUnit("Sed. rate", u.Rate()));
    LineReadout(data, "Data", "depth", u.data, "value", "");
    LineReadout(dataTarget, "Data and Target", "time", u.target, "value", "");
    LineReadout(rate, "Sedimentation rate", "time", u.target, "rate", u.Rate());
    // A queued replot waits for the event loop, so several labelling calls in a row repaint each
    // chart once.
    for (LumboChart* chart : {&data, &dataTarget, &rate}) chart->replot(QCustomPlot::rpQueuedReplot);
}

void LabelTimeModelChart(LumboChart& chart, const AxisUnits& u) {
    chart.SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Time", u.target));
    LineReadout(chart, "Time model", "depth", u.data, "time", u.target);
    chart.replot(QCustomPlot::rpQueuedReplot);
}

void LabelWholeCoreCharts(LumboChart& ageDepth, LumboChart& rateByDepth, LumboChart& rateByAge,
                          LumboChart& difference, const AxisUnits& u) {
    ageDepth.SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Age", u.target));
    rateByDepth.SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Sed. rate", u.Rate()));
    rateByAge.SetAxisTitles(WithUnit("Age", u.target), WithUnit("Sed. rate", u.Rate()));
    // The difference of two ages is in the age unit, so it takes the target unit.
    difference.SetAxisTitles(WithUnit("Depth", u.data), WithUnit("Aligned - linear age", u.target));
    LineReadout(ageDepth, "Age-depth model", "depth", u.data, "age", u.target);
    LineReadout(rateByDepth, "Sedimentation rate", "depth", u.data, "rate", u.Rate());
    LineReadout(rateByAge, "Sedimentation rate", "age", u.target, "rate", u.Rate());
    LineReadout(difference, "Aligned minus linear age", "depth", u.data, "difference", u.target);
    for (LumboChart* chart : {&ageDepth, &rateByDepth, &rateByAge, &difference}) {
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

void LabelMatrixChart(LumboChart& chart, const MatrixColorMap& map, const QString& chartName,
                      const QString& valueName, const MatrixRun& run, const AxisUnits& u) {
    chart.SetAxisTitles("Target sample", "Data sample");
    // The read-out keeps pointers to the map and the run, not copies, so both must outlive the
    // chart's read-out; the names and units are captured by value.
    const MatrixColorMap* m = &map;
    const MatrixRun* r = &run;
    chart.SetReadout([m, r, chartName, valueName, u](double x, double y) {
        return MatrixReadout(chartName, valueName, *m, *r, u, x, y);
    });
    chart.replot(QCustomPlot::rpQueuedReplot);
}

void AddPlotsLegends(LumboChart& data, QCPCurve* dataCurve, QCPCurve* resampled, LumboChart& dataTarget,
                     QCPCurve* target, QCPCurve* dataOnTarget, LumboChart& rate, QCPCurve* rateCurve) {
    Name(dataCurve, "Data");
    Name(resampled, "Current sub-model, resampled");
    Name(target, "Target");
    Name(dataOnTarget, "Data placed on the time axis");
    Name(rateCurve, "Sedimentation rate");
    // The rate chart's marks for non-finite rates get a legend entry of their own.
    rate.NonFiniteMarks()->setName("Hiatus (infinite rate)");
    for (LumboChart* chart : {&data, &dataTarget, &rate}) {
        // Line charts get a light legend at alpha 215 of 255 with black text; matrix charts use a
        // dark one with white text.
        chart->ShowLegend(QColor(255, 255, 255, 215), Qt::black);
        chart->PutLegendAbovePlot();
    }
}

void AddTimeModelLegend(LumboChart& chart, QCPCurve* ageDepth, QCPCurve* tiePoints) {
    Name(ageDepth, "Tie points, or after a run the aligned ages");
    Name(tiePoints, "Current sub-model's tie points");
    chart.ShowLegend(QColor(255, 255, 255, 215), Qt::black);
    chart.PutLegendAbovePlot();
}

void AddMatrixLegendAndColourBar(LumboChart& chart, QCPCurve* path, const MatrixColorMap& map,
                                 const QString& barTitle) {
    Name(path, "Warping path");
    chart.ShowLegend(QColor(70, 70, 70, 215), Qt::white);
    chart.PutLegendAbovePlot();
    // The bar's QObject parent is the chart, so the chart deletes it and the pointer from new need
    // not be kept.
    new ColourBar(chart, map, barTitle);
}

}  // namespace lumbo

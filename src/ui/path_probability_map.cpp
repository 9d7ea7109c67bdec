/*
 * Shows how often a posterior's sampled paths cross the cells of one sub-model's lattice, as a
 * QCustomPlot colour map with a colour bar. The constructor builds the chart, map, bar and an
 * invisible curve once and hides the widget. Show bins the lattice, counts crossings per bin,
 * fills the map and makes the widget visible, while Clear empties the map and curve and hides it
 * again. rowStep_ and colStep_ keep the bin sizes of the last Show.
 */
#include "ui/path_probability_map.h"

#include <QVBoxLayout>
#include <algorithm>

#include "posterior/path_density.h"
#include "ui/colour_bar.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

PathProbabilityMap::PathProbabilityMap(QWidget* parent) : QWidget(parent) {
    setObjectName("PathProbabilityMap");
    chart_ = new LumboChart("", "Path probability", 100, this);
    chart_->setObjectName("pathProbabilityChart");
    chart_->SetAxisTitles("Target sample", "Data sample");
    map_ = new QCPColorMap(chart_->xAxis, chart_->yAxis);
    // The map is drawn on a "maps" layer just above the grid layer, which is created only if the
    // chart lacks one.
    if (!chart_->layer("maps")) chart_->addLayer("maps", chart_->layer("grid"), QCustomPlot::limAbove);
    map_->setLayer("maps");
    frame_ = chart_->AddLineSeries(QPen(Qt::NoPen));
    map_->setSelectable(QCP::stNone);
    map_->removeFromLegend();
    map_->setInterpolate(false);
    QCPColorGradient gradient(QCPColorGradient::gpThermal);
    map_->setGradient(gradient);
    map_->setDataRange(QCPRange(0, 1));
    bar_ = new QCPColorScale(chart_);
    bar_->setType(QCPAxis::atBottom);
    bar_->setGradient(gradient);
    bar_->setDataRange(QCPRange(0, 1));
    bar_->axis()->setLabel("Path probability");
    bar_->setBarWidth(8);
    chart_->AddUnderPlot(bar_);
    connect(chart_, &QCustomPlot::beforeReplot, this, [this] { FitTicks(*bar_); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    chart_->setMinimumSize(110, 230);
    setVisible(false);
}

void PathProbabilityMap::Show(const posterior::IntervalPaths& paths, int subModel, int subModels) {
    const auto rows = static_cast<int32_t>(paths.times.size());
    const auto cols = static_cast<int32_t>(paths.depths.size());
    // Cells per bin is the ceiling of cells over kMostBins, at least 1. For example, 1000 rows
    // give a step of 3 and 334 bins, the last holding one cell, and 0 rows give a step of 1 and no
    // bins.
    rowStep_ = std::max(1, (rows + kMostBins - 1) / kMostBins);
    colStep_ = std::max(1, (cols + kMostBins - 1) / kMostBins);
    const int32_t rowBins = (rows + rowStep_ - 1) / rowStep_;
    const int32_t colBins = (cols + colStep_ - 1) / colStep_;
    const posterior::PathDensity density =
        posterior::CountPathCrossings(paths, 0, rowBins, rowStep_, 0, colBins, colStep_);
    // Kept at least 1, so an empty path set divides by 1 and paints zeros.
    const double total = std::max(1, paths.Paths());
    // Bin centres in cell coordinates, as the cost maps place cell j at x = j.
    map_->data()->setSize(rowBins, colBins);
    // A bin's centre is its first cell plus half of one less than the step. With a step of 3, bin
    // 0 (cells 0 to 2) sits at 1 and bin 333 sits at 1000.
    map_->data()->setRange(QCPRange(0.5 * (rowStep_ - 1), (rowBins - 1) * rowStep_ + 0.5 * (rowStep_ - 1)),
                           QCPRange(0.5 * (colStep_ - 1), (colBins - 1) * colStep_ + 0.5 * (colStep_ - 1)));
    for (int32_t r = 0; r < rowBins; ++r) {
        for (int32_t c = 0; c < colBins; ++c) {
            const int32_t count = density.At(r, c);
            map_->data()->setCell(r, c, count / total);
            // Bins that no path crosses are fully transparent, so they are not painted in the
            // colour of 0.
            map_->data()->setAlpha(r, c, count > 0 ? 255 : 0);
        }
    }
    // The chart's ranges follow its curves: two corners of the lattice.
    frame_->data()->clear();
    // The corners at -0.5 and count-0.5 are the outer edges of the first and last cells, so the
    // whole lattice fits even when it is binned.
    chart_->AddPoint(frame_, -0.5, -0.5);
    chart_->AddPoint(frame_, rows - 0.5, cols - 0.5);
    chart_->SetCaption(QString("Sub-model %1 of %2, %3 paths%4")
                           .arg(subModel)
                           .arg(subModels)
                           .arg(paths.Paths())
                           .arg(rowStep_ > 1 || colStep_ > 1
                                    ? QString(", bins of %1 x %2 cells").arg(rowStep_).arg(colStep_)
                                    : QString()));
    shown_ = true;
    setVisible(true);
    chart_->ResetZoom();
    chart_->Refresh();
}

void PathProbabilityMap::Clear() {
    map_->data()->clear();
    chart_->ClearSeries(frame_);
    shown_ = false;
    setVisible(false);
}

}  // namespace lumbo

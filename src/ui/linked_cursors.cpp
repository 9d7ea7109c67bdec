/*
 * Links the charts under the mouse. Pointing at a depth on the data chart marks its age with a
 * dashed line on the data-target chart and a circle on the time-model chart. Pointing at an age on
 * the data-target chart draws a line at every depth with that age on the data chart. markedAge_
 * and markedDepths_ record what is shown, so Clear replots only when something was. Leaving a
 * chart, pointing outside the plot or hovering during a run removes the marks.
 */
#include "ui/linked_cursors.h"

#include <QEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "quality/age_depth_lookup.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/time_model_panel.h"
#include "ui/vertical_marks.h"

namespace lumbo {

namespace {

const QColor kCursor(0, 150, 60);

QCPItemStraightLine* VerticalLine(LumboChart& chart) {
    return HiddenVerticalLine(chart, QPen(kCursor, 1, Qt::DashLine));
}

void ShowVertical(QCPItemStraightLine* line, double x) {
    PlaceVertical(line, x);
    line->setVisible(true);
}

// The axis position under the mouse, not-a-number outside the plot.
double KeyUnder(const LumboChart& chart, QMouseEvent* event) {
    // NaN off the plot area makes HoverDepth and HoverAge clear the marks.
    if (!chart.axisRect()->rect().contains(event->pos())) return std::numeric_limits<double>::quiet_NaN();
    return chart.xAxis->pixelToCoord(event->position().x());
}

}  // namespace

LinkedCursors::LinkedCursors(MainWindow& main, PlotsWindow& plots)
    : QObject(&main),
      main_(main),
      data_(plots.DataChart()),
      dataTarget_(plots.DataTargetChart()),
      timeModel_(main.TimeModel().Chart()),
      markedAge_(std::numeric_limits<double>::quiet_NaN()) {
    setObjectName("LinkedCursors");
    ageLine_ = VerticalLine(*dataTarget_);
    timeModelMark_ = new QCPItemTracer(timeModel_);
    timeModelMark_->setStyle(QCPItemTracer::tsCircle);
    timeModelMark_->setSize(10);
    timeModelMark_->setPen(QPen(kCursor, 2));
    timeModelMark_->setSelectable(false);
    timeModelMark_->setVisible(false);
    connect(data_, &QCustomPlot::mouseMove, this, &LinkedCursors::MouseOnData);
    connect(dataTarget_, &QCustomPlot::mouseMove, this, &LinkedCursors::MouseOnDataTarget);
    data_->installEventFilter(this);
    dataTarget_->installEventFilter(this);
}

std::vector<double> LinkedCursors::MarkedDepths() const {
    std::vector<double> depths;
    // Only the first markedDepths_ lines are in use; lines beyond them stay allocated but hidden.
    for (size_t k = 0; k < markedDepths_; ++k) depths.push_back(depthLines_[k]->point1->coords().x());
    return depths;
}

void LinkedCursors::HoverDepth(double depth) {
    // A run in progress counts as no age, which clears the marks.
    const double age = main_.RunInProgress() ? std::numeric_limits<double>::quiet_NaN()
                                             : AgeAtDepth(main_.State(), depth);
    if (!std::isfinite(age)) {
        Clear();
        return;
    }
    // Hide resets every marker first, so a depth hover never leaves lines from an earlier age
    // hover.
    Hide();
    markedAge_ = age;
    ShowVertical(ageLine_, age);
    timeModelMark_->position->setCoords(depth, age);
    timeModelMark_->setVisible(true);
    Replot();
}

void LinkedCursors::HoverAge(double age) {
    const std::vector<double> depths = main_.RunInProgress() ? std::vector<double>() : DepthsAtAge(main_.State(), age);
    if (depths.empty()) {
        Clear();
        return;
    }
    Hide();
    // One age can lie at several depths; each depth gets its own line, created the first time it
    // is needed.
    for (size_t k = 0; k < depths.size(); ++k) ShowVertical(DepthLine(k), depths[k]);
    markedDepths_ = depths.size();
    Replot();
}

void LinkedCursors::Clear() {
    const bool shown = std::isfinite(markedAge_) || markedDepths_ > 0;
    Hide();
    if (shown) Replot();
}

void LinkedCursors::Hide() {
    markedAge_ = std::numeric_limits<double>::quiet_NaN();
    markedDepths_ = 0;
    ageLine_->setVisible(false);
    timeModelMark_->setVisible(false);
    for (QCPItemStraightLine* line : depthLines_) line->setVisible(false);
}

QCPItemStraightLine* LinkedCursors::DepthLine(size_t k) {
    while (depthLines_.size() <= k) depthLines_.push_back(VerticalLine(*data_));
    return depthLines_[k];
}

void LinkedCursors::Replot() {
    // Queued replots let the three charts' redraws merge into the next event loop pass.
    for (LumboChart* chart : {data_, dataTarget_, timeModel_}) chart->replot(QCustomPlot::rpQueuedReplot);
}

void LinkedCursors::MouseOnData(QMouseEvent* event) { HoverDepth(KeyUnder(*data_, event)); }

void LinkedCursors::MouseOnDataTarget(QMouseEvent* event) { HoverAge(KeyUnder(*dataTarget_, event)); }

bool LinkedCursors::eventFilter(QObject* watched, QEvent* event) {
    // Passing the event on leaves the charts' own handling of Leave untouched.
    if (event->type() == QEvent::Leave && (watched == data_ || watched == dataTarget_)) Clear();
    return QObject::eventFilter(watched, event);
}

}  // namespace lumbo

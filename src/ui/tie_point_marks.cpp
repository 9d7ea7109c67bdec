/*
 * Draws the tie-point mode's overlays on three charts and keeps the last tie points and selection,
 * so every mark can be redrawn when visibility changes. The constructor creates the curves and
 * items once, hidden. Later calls only fill, place, show or hide them, and guide lines are made on
 * demand and kept. Every drawing call checks visible_, and hiding also forgets the picked depth
 * and the prompts. Changes appear on screen only after Replot.
 */
#include "ui/tie_point_marks.h"

#include <cmath>

#include <qcustomplot.h>

#include "ui/lumbo_chart.h"
#include "ui/vertical_marks.h"

namespace lumbo {
namespace {

const QColor kMarker(0, 90, 200);
const QColor kPicked(230, 120, 0);
const QColor kGuide(0, 90, 200, 110);

// Draws scatter symbols only: no connecting line, no selection and no legend entry.
QCPCurve* MarkerCurve(LumboChart& chart, const QCPScatterStyle& style) {
    auto* curve = new QCPCurve(chart.xAxis, chart.yAxis);
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setScatterStyle(style);
    curve->setSelectable(QCP::stNone);
    curve->removeFromLegend();
    curve->setVisible(false);
    return curve;
}

// Placed by axis-rect ratio at the top centre (0.5, 0.0), so the prompt stays put while the chart
// pans and zooms.
QCPItemText* Prompt(LumboChart& chart) {
    auto* text = new QCPItemText(&chart);
    text->position->setType(QCPItemPosition::ptAxisRectRatio);
    text->position->setCoords(0.5, 0.0);
    text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setPadding(QMargins(6, 3, 6, 3));
    text->setBrush(QColor(255, 240, 150));
    text->setPen(QPen(kPicked));
    text->setColor(Qt::black);
    text->setSelectable(false);
    text->setVisible(false);
    return text;
}

}  // namespace

TiePointMarks::TiePointMarks(LumboChart& data, LumboChart& target, LumboChart& timeModel)
    : data_(data), target_(target), timeModel_(timeModel) {
    QCPScatterStyle marker(QCPScatterStyle::ssCircle, QPen(kMarker, 1.5), QBrush(Qt::white), 9);
    markers_ = MarkerCurve(timeModel, marker);
    QCPScatterStyle ring(QCPScatterStyle::ssCircle, QPen(kPicked, 2.5), QBrush(kPicked), 11);
    selected_ = MarkerCurve(timeModel, ring);
    picked_ = HiddenVerticalLine(data, QPen(kPicked, 2));
    pickedLabel_ = new QCPItemText(&data);
    // The label's x follows the picked line, with 4 as a pixel offset from it. Its y of 0.92 is a
    // fraction of the axis rect's height, near the bottom.
    pickedLabel_->position->setParentAnchorX(picked_->point1);
    pickedLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    pickedLabel_->position->setCoords(4, 0.92);
    pickedLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    pickedLabel_->setColor(kPicked);
    pickedLabel_->setSelectable(false);
    pickedLabel_->setVisible(false);
    dataPrompt_ = Prompt(data);
    targetPrompt_ = Prompt(target);
}

// Hiding passes nullopt, so the picked depth is forgotten, not just hidden. The points and the
// selection are kept and reappear when the marks are shown again.
void TiePointMarks::SetVisible(bool visible) {
    visible_ = visible;
    Show(points_, selectedIndex_);
    ShowPickedDepth(visible ? pickedDepth_ : std::nullopt);
    if (!visible) ShowPrompts({}, {});
}

void TiePointMarks::SetGuides(LumboChart& chart, std::vector<QCPItemStraightLine*>& lines,
                              const std::vector<double>& at) {
    while (lines.size() < at.size()) lines.push_back(HiddenVerticalLine(chart, QPen(kGuide, 1, Qt::DashLine)));
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool shown = visible_ && k < at.size();
        if (shown) PlaceVertical(lines[k], at[k]);
        lines[k]->setVisible(shown);
    }
}

void TiePointMarks::Show(const TiePoints& points, int selected) {
    points_ = points;
    // A selection out of range, e.g. 4 with only 3 points, becomes none.
    selectedIndex_ = selected >= 0 && static_cast<size_t>(selected) < points.Count() ? selected : -1;
    // Hidden marks hold no points: the charts' automatic ranges span every
    // point of every series, shown or not.
    markers_->data()->clear();
    selected_->data()->clear();
    if (visible_) {
        markers_->setData(QVector<double>(points.depths.begin(), points.depths.end()),
                          QVector<double>(points.ages.begin(), points.ages.end()));
    }
    markers_->setVisible(visible_);
    if (visible_ && selectedIndex_ >= 0) {
        selected_->addData(points.depths[selectedIndex_], points.ages[selectedIndex_]);
    }
    selected_->setVisible(visible_ && selectedIndex_ >= 0);
    SetGuides(data_, depthGuides_, points.depths);
    SetGuides(target_, ageGuides_, points.ages);
}

// Draws a moved copy, then restores points_, so the next Show or SetVisible draws the stored
// points rather than the preview.
void TiePointMarks::ShowDragged(int index, double depth, double age) {
    TiePoints moved = WithTiePointMoved(points_, static_cast<size_t>(index), depth, age);
    const TiePoints kept = points_;
    Show(moved, index);
    points_ = kept;
}

void TiePointMarks::ShowPickedDepth(std::optional<double> depth) {
    pickedDepth_ = depth;
    const bool shown = visible_ && depth.has_value();
    if (shown) {
        PlaceVertical(picked_, *depth);
        // Shows up to 10 significant digits.
        pickedLabel_->setText(QString("depth %1").arg(*depth, 0, 'g', 10));
    }
    picked_->setVisible(shown);
    pickedLabel_->setVisible(shown);
}

void TiePointMarks::ShowPrompts(const QString& onData, const QString& onTarget) {
    dataPrompt_->setText(onData);
    dataPrompt_->setVisible(visible_ && !onData.isEmpty());
    targetPrompt_->setText(onTarget);
    targetPrompt_->setVisible(visible_ && !onTarget.isEmpty());
}

QString TiePointMarks::DataPrompt() const { return dataPrompt_->visible() ? dataPrompt_->text() : QString(); }

QString TiePointMarks::TargetPrompt() const { return targetPrompt_->visible() ? targetPrompt_->text() : QString(); }

// Distances are measured in pixels, so the hit radius is the same at any zoom. The <= lets a later
// point win an exact tie.
int TiePointMarks::TiePointAt(const QPointF& pos, double radius) const {
    if (!visible_) return -1;
    int best = -1;
    double bestDistance = radius;
    for (size_t k = 0; k < points_.Count(); ++k) {
        const double dx = timeModel_.xAxis->coordToPixel(points_.depths[k]) - pos.x();
        const double dy = timeModel_.yAxis->coordToPixel(points_.ages[k]) - pos.y();
        const double distance = std::hypot(dx, dy);
        if (distance <= bestDistance) {
            best = static_cast<int>(k);
            bestDistance = distance;
        }
    }
    return best;
}

void TiePointMarks::Replot() {
    // Queued replots are merged into one repaint per chart at the next event-loop pass.
    for (LumboChart* chart : {&data_, &target_, &timeModel_}) chart->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace lumbo

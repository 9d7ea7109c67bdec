#pragma once
// What the "Tie points" mode draws over the charts: every tie point as a
// marker on the time-model chart (the selected one ringed), guide lines at
// the tie points' depths on the data chart and at their ages on the target
// chart, the depth picked on the data chart, and a prompt on the chart that
// waits for the next click. None of it is drawn while the mode is off.
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "core/tie_point_edit.h"

class QCPCurve;
class QCPItemStraightLine;
class QCPItemText;

namespace lumbo {

class LumboChart;

class TiePointMarks {
public:
    TiePointMarks(LumboChart& data, LumboChart& target, LumboChart& timeModel);

    void SetVisible(bool visible);
    bool Visible() const { return visible_; }

    // All tie points, the selected one (-1: none) ringed.
    void Show(const TiePoints& points, int selected);
    // Tie point `index` drawn at (depth, age) while it is dragged.
    void ShowDragged(int index, double depth, double age);
    // The depth picked on the data chart, or none.
    void ShowPickedDepth(std::optional<double> depth);
    // Prompts over the data and the target chart; an empty text shows none.
    void ShowPrompts(const QString& onData, const QString& onTarget);

    // The tie point whose marker lies within `radius` pixels of `pos` on the
    // time-model chart (the nearest), or -1.
    int TiePointAt(const QPointF& pos, double radius) const;

    QString DataPrompt() const;
    QString TargetPrompt() const;

    void Replot();

private:
    void SetGuides(LumboChart& chart, std::vector<QCPItemStraightLine*>& lines, const std::vector<double>& at);

    LumboChart& data_;
    LumboChart& target_;
    LumboChart& timeModel_;
    QCPCurve* markers_;
    QCPCurve* selected_;
    QCPItemStraightLine* picked_;
    QCPItemText* pickedLabel_;
    QCPItemText* dataPrompt_;
    QCPItemText* targetPrompt_;
    std::vector<QCPItemStraightLine*> depthGuides_, ageGuides_;
    TiePoints points_;
    int selectedIndex_ = -1;
    std::optional<double> pickedDepth_;
    bool visible_ = false;
};

}  // namespace lumbo

#pragma once
// Positions picked on a chart with the mouse.
#include <QPointF>

namespace lumbo {

class LumboChart;

// `value` rounded to the coarsest decimal step (a power of ten) no larger than
// `unitsPerPixel`: a click cannot say more. 123.4567 becomes 123.46 when a
// pixel spans 0.013 units, 123457 becomes 123460 when it spans 25.
double RoundToPixel(double value, double unitsPerPixel);

// The chart position (x, y) under widget pixel `pos`, each rounded to what
// one pixel of its axis spans.
QPointF PickedPosition(const LumboChart& chart, const QPointF& pos);

// Where a point at chart position `start` lands when the mouse went down at
// widget pixel `pressed` and is now at `pos`: it moves with the mouse, and
// only the coordinates that moved change (each rounded to what one pixel of
// its axis spans), so a purely vertical drag keeps x exactly. With
// `oneAxis` (Shift held) the drag keeps to the axis it moved further along.
QPointF DraggedPosition(const LumboChart& chart, const QPointF& start, const QPointF& pressed, const QPointF& pos,
                        bool oneAxis);

}  // namespace lumbo

#pragma once
// Vertical lines across a chart's whole height at an x position: the marks
// of a picked depth, of the tie points, of a linked cursor.
#include <QPen>

class QCPItemStraightLine;

namespace lumbo {

class LumboChart;

// A line on the chart, hidden until placed and shown.
QCPItemStraightLine* HiddenVerticalLine(LumboChart& chart, const QPen& pen);
// Moves the line to x (its visibility as it was).
void PlaceVertical(QCPItemStraightLine* line, double x);

}  // namespace lumbo

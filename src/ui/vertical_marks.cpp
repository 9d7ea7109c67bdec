/*
 * Makes hidden, unselectable straight lines and places them vertically at a given x.
 */
#include "ui/vertical_marks.h"

#include <qcustomplot.h>

#include "ui/lumbo_chart.h"

namespace lumbo {

QCPItemStraightLine* HiddenVerticalLine(LumboChart& chart, const QPen& pen) {
    auto* line = new QCPItemStraightLine(&chart);
    line->setPen(pen);
    line->setSelectable(false);
    line->setVisible(false);
    return line;
}

// Two points at one x, with different y values, make the line vertical.
void PlaceVertical(QCPItemStraightLine* line, double x) {
    line->point1->setCoords(x, 0);
    line->point2->setCoords(x, 1);
}

}  // namespace lumbo

#include "ui/chart_pick.h"

#include <cmath>

#include "ui/lumbo_chart.h"

namespace lumbo {

double RoundToPixel(double value, double unitsPerPixel) {
    if (!std::isfinite(value) || !(unitsPerPixel > 0) || !std::isfinite(unitsPerPixel)) return value;
    const int exponent = static_cast<int>(std::floor(std::log10(unitsPerPixel)));
    if (exponent < -300 || exponent > 300) return value;
    // Dividing by an exact power of ten gives the double nearest the decimal,
    // so the result reads as the short decimal it stands for.
    if (exponent < 0) {
        const double scale = std::pow(10.0, -exponent);
        const double scaled = std::round(value * scale);
        return std::isfinite(scaled) ? scaled / scale : value;
    }
    const double step = std::pow(10.0, exponent);
    return std::round(value / step) * step;
}

QPointF PickedPosition(const LumboChart& chart, const QPointF& pos) {
    const double x = chart.xAxis->pixelToCoord(pos.x());
    const double y = chart.yAxis->pixelToCoord(pos.y());
    const double xPixel = std::fabs(chart.xAxis->pixelToCoord(pos.x() + 1) - x);
    const double yPixel = std::fabs(chart.yAxis->pixelToCoord(pos.y() + 1) - y);
    return QPointF(RoundToPixel(x, xPixel), RoundToPixel(y, yPixel));
}

namespace {

// `start` moved by what the mouse moved along one axis, in that axis' units.
double Moved(const QCPAxis& axis, double start, double from, double to) {
    const double value = start + axis.pixelToCoord(to) - axis.pixelToCoord(from);
    return RoundToPixel(value, std::fabs(axis.pixelToCoord(to + 1) - axis.pixelToCoord(to)));
}

}  // namespace

QPointF DraggedPosition(const LumboChart& chart, const QPointF& start, const QPointF& pressed, const QPointF& pos,
                        bool oneAxis) {
    const double across = std::fabs(pos.x() - pressed.x()), up = std::fabs(pos.y() - pressed.y());
    bool moveX = across >= 0.5, moveY = up >= 0.5;
    if (oneAxis) {
        moveX = moveX && across >= up;
        moveY = moveY && up > across;
    }
    return QPointF(moveX ? Moved(*chart.xAxis, start.x(), pressed.x(), pos.x()) : start.x(),
                   moveY ? Moved(*chart.yAxis, start.y(), pressed.y(), pos.y()) : start.y());
}

}  // namespace lumbo

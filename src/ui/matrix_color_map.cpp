#include "ui/matrix_color_map.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace lumbo {

namespace {

void FillCell(QImage& image, const QRect& cell, QRgb colour) {
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + cell.left(), line + cell.right() + 1, colour);
    }
}

}  // namespace

MatrixColorMap::MatrixColorMap(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setSelectable(QCP::stNone);
    refineTimer_.setSingleShot(true);
    connect(&refineTimer_, &QTimer::timeout, this, &MatrixColorMap::Refine);
}

void MatrixColorMap::SetActive(bool active) {
    active_ = active;
    if (active) return;
    refineTimer_.stop();
    wanted_.clear();
    refineRounds_ = 0;
    awaitingRedraw_ = false;
}

void MatrixColorMap::Refine() {
    if (!active_ || !preparer_ || wanted_.empty()) return;
    preparer_(wanted_);
    wanted_.clear();
    // The redraw asks again; what is still missing schedules the next slice.
    if (mParentPlot) {
        awaitingRedraw_ = true;
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
    }
}

void MatrixColorMap::SetExtent(double xMin, double xMax, double yMin, double yMax) {
    xMin_ = xMin;
    xMax_ = xMax;
    yMin_ = yMin;
    yMax_ = yMax;
    hasExtent_ = true;
}

double MatrixColorMap::ValueAt(double x, double y) const { return handler_ ? handler_(x, y) : std::nan(""); }

double MatrixColorMap::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange MatrixColorMap::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = active_ && hasExtent_;
    return QCPRange(xMin_, xMax_);
}

QCPRange MatrixColorMap::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = active_ && hasExtent_;
    return QCPRange(yMin_, yMax_);
}

void MatrixColorMap::draw(QCPPainter* painter) {
    awaitingRedraw_ = false;
    if (!active_ || !hasExtent_ || !handler_ || scale_.Empty()) return;
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis) return;

    // Pixel rectangle of the extent, clipped to the axis rectangle.
    const double x0 = keyAxis->coordToPixel(xMin_), x1 = keyAxis->coordToPixel(xMax_);
    const double y0 = valueAxis->coordToPixel(yMin_), y1 = valueAxis->coordToPixel(yMax_);
    QRectF area(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1)));
    area = area.intersected(QRectF(clipRect()));
    if (area.isEmpty()) return;

    constexpr int kCell = 4;
    const int left = static_cast<int>(std::floor(area.left()));
    const int top = static_cast<int>(std::floor(area.top()));
    const int right = static_cast<int>(std::ceil(area.right()));
    const int bottom = static_cast<int>(std::ceil(area.bottom()));
    // The key each column of cells is asked at: its centre, or where the
    // sampler finds the cells at hand.
    std::vector<double> keys, wanted;
    for (int px = left; px < right; px += kCell) {
        const int w = std::min(kCell, right - px);
        const double centre = keyAxis->pixelToCoord(px + w / 2.0);
        if (!sampler_) {
            keys.push_back(centre);
            continue;
        }
        const double a = keyAxis->pixelToCoord(px), b = keyAxis->pixelToCoord(px + w);
        bool exact = true;
        keys.push_back(sampler_(std::min(a, b), std::max(a, b), centre, exact));
        if (!exact) wanted.push_back(centre);
    }
    // Cells shown for now are readied after this redraw, a slice at a time
    // (a bound on the rounds, should a preparer make no progress).
    if (wanted.empty()) {
        refineRounds_ = 0;
    } else if (preparer_ && refineRounds_ < 200) {
        ++refineRounds_;
        wanted_ = std::move(wanted);
        refineTimer_.start(0);
    }
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    // The cells go into one picture drawn in one piece: an exported PDF or
    // SVG holds that picture rather than a rectangle per cell.
    QImage cells(right - left, bottom - top, QImage::Format_RGB32);
    for (int py = top; py < bottom; py += kCell) {
        const int h = std::min(kCell, bottom - py);
        const double y = valueAxis->pixelToCoord(py + h / 2.0);
        size_t column = 0;
        for (int px = left; px < right; px += kCell, ++column) {
            const int w = std::min(kCell, right - px);
            const Rgb c = scale_.ColourAt(handler_(keys[column], y));
            FillCell(cells, QRect(px - left, py - top, w, h), qRgb(c.r, c.g, c.b));
        }
    }
    painter->drawImage(QPoint(left, top), cells);
}

void MatrixColorMap::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->fillRect(rect, Qt::yellow);
}

}  // namespace lumbo

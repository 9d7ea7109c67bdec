#pragma once
// A colour map drawn cell by cell: the plot area inside the map's extent is
// divided into 4 x 4 pixel cells, a value handler gives each cell's value and
// the colour scale its colour. Nothing is asked while the map is inactive.
#include <functional>

#include <qcustomplot.h>

#include "ui/colour_scale.h"

namespace lumbo {

class MatrixColorMap : public QCPAbstractPlottable {
    Q_OBJECT
public:
    using ValueHandler = std::function<double(double x, double y)>;

    MatrixColorMap(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void SetHandler(ValueHandler handler) { handler_ = std::move(handler); }
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    void SetExtent(double xMin, double xMax, double yMin, double yMax);
    bool HasExtent() const { return hasExtent_; }
    double XMin() const { return xMin_; }
    double XMax() const { return xMax_; }
    double YMin() const { return yMin_; }
    double YMax() const { return yMax_; }
    ColourScale& Scale() { return scale_; }
    const ColourScale& Scale() const { return scale_; }
    // The handler's value at a chart point (what the map paints there);
    // not-a-number without a handler.
    double ValueAt(double x, double y) const;

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    ValueHandler handler_;
    ColourScale scale_;
    bool active_ = false;
    bool hasExtent_ = false;
    double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
};

}  // namespace lumbo

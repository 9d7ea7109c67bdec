#pragma once
// A colour map drawn cell by cell: the plot area inside the map's extent is
// divided into 4 x 4 pixel cells, a value handler gives each cell's value and
// the colour scale its colour. Nothing is asked while the map is inactive.
#include <functional>
#include <vector>

#include <qcustomplot.h>

#include "ui/colour_scale.h"

namespace lumbo {

class MatrixColorMap : public QCPAbstractPlottable {
    Q_OBJECT
public:
    using ValueHandler = std::function<double(double x, double y)>;
    // Where to ask within a cell whose key (x) range is [lo, hi]; centre is
    // the cell's middle.
    using KeySampler = std::function<double(double lo, double hi, double centre)>;
    // Called with every key about to be asked for, before the handler is.
    using KeysPreparer = std::function<void(const std::vector<double>& keys)>;

    MatrixColorMap(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void SetHandler(ValueHandler handler) { handler_ = std::move(handler); }
    // Without a sampler every cell is asked at its centre.
    void SetKeySampling(KeySampler sampler, KeysPreparer preparer) {
        sampler_ = std::move(sampler);
        preparer_ = std::move(preparer);
    }
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    void SetExtent(double xMin, double xMax, double yMin, double yMax);
    ColourScale& Scale() { return scale_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    ValueHandler handler_;
    KeySampler sampler_;
    KeysPreparer preparer_;
    ColourScale scale_;
    bool active_ = false;
    bool hasExtent_ = false;
    double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
};

}  // namespace lumbo

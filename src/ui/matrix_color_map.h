#pragma once
// A colour map drawn cell by cell: the plot area inside the map's extent is
// divided into 4 x 4 pixel cells, a value handler gives each cell's value and
// the colour scale its colour. Nothing is asked while the map is inactive.
#include <functional>
#include <vector>

#include <QTimer>
#include <qcustomplot.h>

#include "ui/colour_scale.h"

namespace lumbo {

class MatrixColorMap : public QCPAbstractPlottable {
    Q_OBJECT
public:
    using ValueHandler = std::function<double(double x, double y)>;
    // Where to ask within a cell whose key (x) range is [lo, hi]; centre is
    // the cell's middle. exact false: the key lies outside the cell, to be
    // shown for now, until the preparer has readied the centre.
    using KeySampler = std::function<double(double lo, double hi, double centre, bool& exact)>;
    // Readies some of the keys a map wants (one slice of work, kept short);
    // true when all of them are ready.
    using KeysPreparer = std::function<bool(const std::vector<double>& keys)>;

    MatrixColorMap(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void SetHandler(ValueHandler handler) { handler_ = std::move(handler); }
    // Without a sampler every cell is asked at its centre. With one, a
    // redraw never waits for cells to be computed: cells not at hand show
    // the nearest ones that are, and the map readies the rest slice by
    // slice while the event loop runs, redrawing after each.
    void SetKeySampling(KeySampler sampler, KeysPreparer preparer) {
        sampler_ = std::move(sampler);
        preparer_ = std::move(preparer);
    }
    // Whether cells shown for now are still being readied.
    bool Refining() const { return refineTimer_.isActive() || awaitingRedraw_; }
    // An inactive map asks nothing, and readies nothing it was readying.
    void SetActive(bool active);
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
    void Refine();

    ValueHandler handler_;
    KeySampler sampler_;
    KeysPreparer preparer_;
    QTimer refineTimer_;
    std::vector<double> wanted_;  // centres of the cells shown for now
    int refineRounds_ = 0;
    bool awaitingRedraw_ = false;  // a slice is done, its redraw not yet
    ColourScale scale_;
    bool active_ = false;
    bool hasExtent_ = false;
    double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
};

}  // namespace lumbo

#pragma once
// One chart: line series drawn in the order their points were appended,
// optionally a colour map under them, a horizontal range whose bounds are
// fixed or automatic, an automatic vertical range, mouse zoom and pan, and a
// context menu that saves the chart as PNG or PDF.
#include <QString>

#include <qcustomplot.h>

namespace lumbo {

class MatrixColorMap;

class LumboChart : public QCustomPlot {
    Q_OBJECT
public:
    // An empty title shows none. Bottom-axis marks stand at most
    // maxMarkSpacing pixels apart.
    LumboChart(const QString& title, const QString& hint, int maxMarkSpacing, QWidget* parent = nullptr);

    QCPCurve* AddLineSeries(const QPen& pen, const QCPScatterStyle& markers = QCPScatterStyle());
    MatrixColorMap* AddColorMap();

    void FixRange(double lo, double hi);
    void ReleaseRange();
    bool RangeFixed() const { return fixed_; }
    QCPRange FixedRange() const { return QCPRange(lo_, hi_); }

    // Applies the range rules and repaints.
    void Refresh();

    // Saves the chart; PDF when the name ends in ".pdf", PNG otherwise.
    bool SaveImage(const QString& fileName);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTickCount();

    int maxMarkSpacing_;
    bool fixed_ = false;
    double lo_ = 0, hi_ = 0;
};

}  // namespace lumbo

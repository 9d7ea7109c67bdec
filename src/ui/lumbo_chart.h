#pragma once
// One chart: line series drawn in the order their points were appended,
// optionally a colour map under them, a horizontal range whose bounds are
// fixed or automatic, an automatic vertical range, mouse zoom and pan, and a
// context menu that saves the chart as PNG, PDF or SVG (at a size asked
// for), its series as CSV, or copies it to the clipboard as an image.
//
// Habits: the wheel zooms the horizontal axis (Ctrl+wheel the vertical one),
// dragging pans, a double-click gives the chart back its own range. Values
// that are not finite are left out of the vertical range, drawn as gaps and
// marked along the top edge. The mouse position is reported as a read-out
// text for a status bar.
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <qcustomplot.h>

#include "ui/chart_export.h"

class QMenu;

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

    // Appends a point to one of this chart's series; a point whose value is
    // not finite becomes a gap in the line and a mark at the top edge.
    void AddPoint(QCPCurve* series, double x, double y);
    void ClearSeries(QCPCurve* series);
    // The marks of non-finite values (a series of its own, not in any range).
    QCPCurve* NonFiniteMarks() const { return marks_; }
    int NonFiniteCount() const;

    void FixRange(double lo, double hi);
    void ReleaseRange();
    bool RangeFixed() const { return fixed_; }
    QCPRange FixedRange() const { return QCPRange(lo_, hi_); }

    // While this chart has no points and an automatic range, it shows the
    // horizontal range of `other` (charts stacked on the same axis).
    void SetEmptyRangeSource(const LumboChart* other) { emptyRangeSource_ = other; }
    // The horizontal span the chart's own rules give: the fixed range, or the
    // span of its finite points. False when neither exists.
    bool OwnHorizontalSpan(QCPRange& span) const;

    // A zoom or pan by the user survives Refresh when the chart keeps it;
    // ResetZoom (or a double-click, or ReleaseRange) ends it.
    void SetKeepsUserZoom(bool keep) { keepsUserZoom_ = keep; }
    bool UserZoomed() const { return userZoomed_; }
    void ResetZoom();
    // Shows exactly these spans on both axes, as a zoom of the user's: a
    // chart that keeps the user's zoom keeps it through Refresh.
    void ZoomTo(const QCPRange& keys, const QCPRange& values);

    // Applies the range rules and repaints.
    void Refresh();

    // The size the plot area would have in a chart of `size` (an export).
    QSize PlotAreaAt(QSize size);

    // Background of the chart and of its plot area.
    void SetBackgroundBrush(const QBrush& brush);
    QBrush BackgroundBrush() const { return backgroundBrush_; }

    // Axis titles, a one-row legend at the top right of the plot (names from
    // the series; shown while the chart has points), and a caption line above
    // the plot (empty hides it).
    void SetAxisTitles(const QString& bottom, const QString& left);
    void ShowLegend(const QColor& background, const QColor& text);
    void SetCaption(const QString& text);
    QString Caption() const;
    // Places an element (a colour bar) under the plot, left and right
    // aligned with it.
    void AddUnderPlot(QCPLayoutElement* element);
    // Where the legend sits inside the plot (top right unless told).
    void SetLegendCorner(Qt::Alignment corner, bool stacked);
    // The legend in a row of its own just above the plot, centred, so that
    // it covers none of the data (on screen and in exports).
    void PutLegendAbovePlot();
    bool LegendAbovePlot() const { return legendRow_ != nullptr; }

    // Values up the side on a logarithmic scale (rates spanning decades);
    // values at or below zero are left out of its range.
    void SetLogValues();

    // Text for the status bar at a chart position (x, y in axis units).
    void SetReadout(std::function<QString(double x, double y)> readout) { readout_ = std::move(readout); }
    QString ReadoutAt(const QPointF& pixel) const;

    // Saves the chart by the name's ending (".pdf", ".svg", else PNG) on a
    // white background, replacing the file only once it is complete.
    // Throws FileError when it cannot be written.
    void SaveImage(const QString& fileName);
    void SaveImage(const QString& fileName, const ExportChoice& choice);

    // The context menu's entries: "Save chart as PNG/PDF/SVG...", "Save data
    // as CSV...", "Copy to clipboard", "Reset zoom (double-click)".
    void FillContextMenu(QMenu& menu);
    // Its commands: a file name asked for (and the size of an image), then
    // saved; a refusal or a failure shown.
    void SaveImageClick(ChartFormat format);
    void SaveDataClick();
    void CopyToClipboard();

    // Replaceable for tests: the save dialog (empty is a cancel), the size of
    // an image (nothing is a cancel) and the warning box.
    std::function<QString(const QString& caption, const QString& proposed, const QString& filters)> askSaveFile;
    std::function<std::optional<ExportChoice>(ChartFormat format, const ExportChoice& defaults)> askExportSize;
    std::function<void(const QString& text)> showWarning;

signals:
    void HoverText(const QString& text);
    void Saved(const QString& fileName);
    // The chart went to the clipboard.
    void Copied();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateTickCount();
    void FitLegendAbovePlot();
    void ApplyRanges();
    void PlaceMarks();
    bool FiniteValueRange(const QCPRange& keys, QCPRange& values) const;

    int maxMarkSpacing_;
    bool fixed_ = false;
    double lo_ = 0, hi_ = 0;
    QBrush backgroundBrush_;
    bool legendWanted_ = false;
    bool logValues_ = false;
    QCPLayoutGrid* legendRow_ = nullptr;  // holds the legend when it is above the plot
    QString legendFitted_;                // the width and entries it was last fitted to
    bool keepsUserZoom_ = false;
    bool userZoomed_ = false;
    QPoint pressPos_;
    const LumboChart* emptyRangeSource_ = nullptr;
    QCPCurve* marks_ = nullptr;
    std::map<QCPCurve*, std::vector<double>> nonFinite_;  // x of each non-finite value, by series
    QCPTextElement* caption_ = nullptr;
    QCPLayoutGrid* captionRow_ = nullptr;
    QCPMarginGroup* underGroup_ = nullptr;
    std::function<QString(double, double)> readout_;
};

}  // namespace lumbo

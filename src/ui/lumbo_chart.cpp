/*
 * Extends QCustomPlot with the range, legend, caption and export behaviour the program's charts
 * share. Points go in through AddPoint, which keeps each series in append order and records the x
 * of every non-finite value. Refresh runs ApplyRanges, places the top-edge marks from the
 * resulting vertical range, and shows the legend only when some series has points. Wheel and pan
 * handlers set userZoomed_, so a chart that keeps the user's zoom skips ApplyRanges until
 * ResetZoom. Context-menu commands go through the replaceable askSaveFile, askExportSize and
 * showWarning callbacks.
 */
#include "ui/lumbo_chart.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <exception>

#include "ui/chart_csv.h"
#include "ui/chart_export.h"
#include "ui/export_size_dialog.h"
#include "ui/file_dialogs.h"
#include "ui/save_guard.h"
#include "ui/matrix_color_map.h"

namespace lumbo {

namespace {

// Widens a range of zero size so the axis still has a span: [5,5] gets 5% of 5, giving
// [4.75,5.25], and [0,0] gets 1, giving [-1,1]. A range with any width is returned unchanged, with
// no margin.
QCPRange Padded(QCPRange range) {
    if (range.size() <= 0) {
        const double pad = range.lower == 0 ? 1.0 : std::fabs(range.lower) * 0.05;
        return QCPRange(range.lower - pad, range.upper + pad);
    }
    return range;
}

// The first span replaces the default range outright, because QCPRange defaults to [0,0] and
// expanding that would always pull the span out to zero.
void Expand(QCPRange& range, bool& any, const QCPRange& more) {
    if (any) range.expand(more); else range = more;
    any = true;
}

}  // namespace

// The title row is inserted at row 0, which pushes the axis rect down to row 1. Wheel zoom
// defaults to the horizontal axis, and mouse tracking lets mouseMoveEvent produce read-outs
// without a button held. The three callbacks open the real dialogs until tests replace them.
LumboChart::LumboChart(const QString& title, const QString& hint, int maxMarkSpacing, QWidget* parent)
    : QCustomPlot(parent), maxMarkSpacing_(maxMarkSpacing) {
    setToolTip(hint);
    SetBackgroundBrush(palette().button());
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    axisRect()->setRangeZoom(Qt::Horizontal);
    if (!title.isEmpty()) {
        plotLayout()->insertRow(0);
        auto* text = new QCPTextElement(this, title, QFont(font().family(), font().pointSize(), QFont::Bold));
        text->setTextColor(Qt::blue);
        plotLayout()->addElement(0, 0, text);
    }
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMinimumSize(160, 120);
    setMouseTracking(true);
    askSaveFile = [this](const QString& caption, const QString& proposed, const QString& filters) {
        return FileDialogs::SaveFile(this, caption, proposed, filters);
    };
    askExportSize = [this](ChartFormat format, const ExportChoice& defaults) {
        return AskExportSize(this, format, defaults);
    };
    showWarning = [this](const QString& text) { QMessageBox::warning(this, "Lumbo", text); };

    // The mark series is created up front and made unselectable. It stays out of the legend until
    // PlaceMarks finds it named and with points.
    marks_ = new QCPCurve(xAxis, yAxis);
    marks_->setLineStyle(QCPCurve::lsNone);
    marks_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, QColor(215, 110, 0),
                                            QColor(215, 110, 0), 7));
    marks_->setSelectable(QCP::stNone);
    marks_->removeFromLegend();
}

QCPCurve* LumboChart::AddLineSeries(const QPen& pen, const QCPScatterStyle& markers) {
    auto* curve = new QCPCurve(xAxis, yAxis);
    curve->setPen(pen);
    curve->setScatterStyle(markers);
    curve->setSelectable(QCP::stNone);
    curve->removeFromLegend();
    return curve;
}

// The "maps" layer is created once, just above the grid. Later maps reuse it, and curves on the
// main layer are drawn over them.
MatrixColorMap* LumboChart::AddColorMap() {
    auto* map = new MatrixColorMap(xAxis, yAxis);
    // Drawn beneath the line series, which sit on the main layer.
    if (!layer("maps")) addLayer("maps", layer("grid"), QCustomPlot::limAbove);
    map->setLayer("maps");
    map->removeFromLegend();
    return map;
}

// The point's t parameter is the series' current count, so QCPCurve draws the points in the order
// they were appended rather than sorted by x.
void LumboChart::AddPoint(QCPCurve* series, double x, double y) {
    const double t = static_cast<double>(series->dataCount());
    if (std::isfinite(x) && std::isfinite(y)) {
        series->addData(t, x, y);
        return;
    }
    // A gap in the line; the position is marked when it has one.
    series->addData(t, x, std::nan(""));
    // Only a finite x can be marked. A point with a non-finite x still leaves a gap but is neither
    // recorded nor counted by NonFiniteCount.
    if (std::isfinite(x)) nonFinite_[series].push_back(x);
}

// Dropping the series' record removes its marks at the next Refresh.
void LumboChart::ClearSeries(QCPCurve* series) {
    series->data()->clear();
    nonFinite_.erase(series);
}

int LumboChart::NonFiniteCount() const {
    size_t n = 0;
    for (const auto& [series, xs] : nonFinite_) n += xs.size();
    return static_cast<int>(n);
}

// Only stored here; the axis changes at the next Refresh or ResetZoom.
void LumboChart::FixRange(double lo, double hi) {
    fixed_ = true;
    lo_ = lo;
    hi_ = hi;
}

// Also ends any user zoom, so the next Refresh recomputes both axes from the points.
void LumboChart::ReleaseRange() {
    fixed_ = false;
    userZoomed_ = false;
}

void LumboChart::ResetZoom() {
    userZoomed_ = false;
    ApplyRanges();
    replot(QCustomPlot::rpQueuedReplot);
}

// Marking the zoom as the user's stops Refresh from overriding it on a chart that keeps the user's
// zoom.
void LumboChart::ZoomTo(const QCPRange& keys, const QCPRange& values) {
    xAxis->setRange(keys);
    yAxis->setRange(values);
    userZoomed_ = true;
    replot(QCustomPlot::rpQueuedReplot);
}

// Curves are read point by point so that non-finite keys are skipped. Other plottables, such as
// colour maps, report their own key range. The const_cast exists only because plottable(k) is not
// const. The marks series is left out, so marks never widen the span.
bool LumboChart::OwnHorizontalSpan(QCPRange& span) const {
    if (fixed_) {
        span = QCPRange(lo_, hi_);
        return true;
    }
    bool any = false;
    for (int k = 0; k < plottableCount(); ++k) {
        QCPAbstractPlottable* p = const_cast<LumboChart*>(this)->plottable(k);
        if (p == marks_) continue;
        if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
                if (!std::isfinite(it->key)) continue;
                Expand(span, any, QCPRange(it->key, it->key));
            }
            continue;
        }
        bool found = false;
        const QCPRange r = p->getKeyRange(found);
        if (found) Expand(span, any, r);
    }
    return any;
}

// Only points whose key lies inside `keys` count, so the vertical range fits what is visible
// horizontally. Values of zero or below are included here; the log branch of ApplyRanges deals
// with them.
bool LumboChart::FiniteValueRange(const QCPRange& keys, QCPRange& values) const {
    bool any = false;
    for (int k = 0; k < plottableCount(); ++k) {
        QCPAbstractPlottable* p = const_cast<LumboChart*>(this)->plottable(k);
        if (p == marks_) continue;
        if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
                if (!std::isfinite(it->value) || !keys.contains(it->key)) continue;
                Expand(values, any, QCPRange(it->value, it->value));
            }
            continue;
        }
        bool found = false;
        const QCPRange r = p->getValueRange(found, QCP::sdBoth, keys);
        if (found) Expand(values, any, r);
    }
    return any;
}

void LumboChart::ApplyRanges() {
    QCPRange keys;
    // A fixed range is used as given, while a span taken from the points is only padded when it is
    // zero-wide.
    if (OwnHorizontalSpan(keys)) {
        xAxis->setRange(fixed_ ? keys : Padded(keys));
    } else {
        // Nothing to show: never keep the axis of what was shown before.
        QCPRange other;
        // When this chart is empty, the other chart's span is used (stacked charts stay aligned);
        // with no other chart, or an empty one, the axis falls back to [0,1].
        if (emptyRangeSource_ && emptyRangeSource_->OwnHorizontalSpan(other)) {
            xAxis->setRange(Padded(other));
        } else {
            xAxis->setRange(0, 1);
        }
    }
    QCPRange values;
    // The vertical range is taken over the horizontal range just set, so the horizontal axis must
    // be set first. Example: values [0.5,100] give [0.4,125], or [0.4,200] when marks exist. A
    // lower bound of -3 with a top of 10 becomes 1e-5 before the division.
    if (logValues_ && FiniteValueRange(xAxis->range(), values) && values.upper > 0) {
        // A factor of room either way; nothing below a millionth of the top.
        const double lowest = std::max(values.lower, values.upper * 1e-6);
        values = QCPRange(lowest / 1.25, values.upper * (nonFinite_.empty() ? 1.25 : 2.0));
        yAxis->setRange(values);
    } else if (!logValues_ && FiniteValueRange(xAxis->range(), values)) {
        // Example: values [0,10] stay [0,10] after Padded, then become [0,10.8] when there are
        // marks.
        values = Padded(values);
        // Room above the curve for the marks of values that are not finite.
        if (!nonFinite_.empty()) values.upper += 0.08 * values.size();
        yAxis->setRange(values);
    } else {
        yAxis->setRange(0, 1);
    }
}

void LumboChart::SetLogValues() {
    logValues_ = true;
    yAxis->setScaleType(QCPAxis::stLogarithmic);
    yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    yAxis->setNumberFormat("g");
}

// Reads the axis range, so it must run after ApplyRanges. Under a kept user zoom, the marks follow
// the zoomed range. Example: on a linear [0,10.8] axis the marks sit at 10.368, inside the room
// ApplyRanges added. On a log axis topped at 200 they sit at about 166.7, above data reaching 100.
void LumboChart::PlaceMarks() {
    marks_->data()->clear();
    const QCPRange y = yAxis->range();
    const double top = logValues_ ? y.upper / 1.2 : y.upper - 0.04 * y.size();
    for (const auto& [series, xs] : nonFinite_) {
        for (double x : xs) marks_->addData(static_cast<double>(marks_->dataCount()), x, top);
    }
    // A named mark has a legend entry while there is something to mark.
    if (marks_->name().isEmpty()) return;
    if (marks_->dataCount() > 0) marks_->addToLegend(); else marks_->removeFromLegend();
}

void LumboChart::Refresh() {
    // A user zoom is left alone only when the chart keeps it; otherwise each Refresh recomputes
    // the ranges.
    if (!(keepsUserZoom_ && userZoomed_)) ApplyRanges();
    PlaceMarks();
    if (legendWanted_) {
        bool anyPoints = false;
        // The marks series does not count as points, so a chart holding only marks hides its
        // legend.
        for (int k = 0; k < plottableCount() && !anyPoints; ++k) {
            auto* curve = qobject_cast<QCPCurve*>(plottable(k));
            anyPoints = curve && curve != marks_ && curve->dataCount() > 0;
        }
        legend->setVisible(anyPoints);
    }
    replot(QCustomPlot::rpQueuedReplot);
}

// Lays the chart out at the export size to read the plot area, then restores the on-screen
// viewport and layout. This is why it is not const.
QSize LumboChart::PlotAreaAt(QSize size) {
    const QRect own = viewport();
    setViewport(QRect(QPoint(0, 0), size));
    updateLayout();
    const QSize area = axisRect()->size();
    setViewport(own);
    updateLayout();
    return area;
}

void LumboChart::SetBackgroundBrush(const QBrush& brush) {
    backgroundBrush_ = brush;
    setBackground(brush);
    axisRect()->setBackground(brush);
}

void LumboChart::SetAxisTitles(const QString& bottom, const QString& left) {
    xAxis->setLabel(bottom);
    yAxis->setLabel(left);
}

void LumboChart::ShowLegend(const QColor& background, const QColor& text) {
    legendWanted_ = true;
    legend->setVisible(false);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    legend->setBrush(QBrush(background));
    legend->setBorderPen(QPen(QColor(128, 128, 128)));
    legend->setTextColor(text);
    QFont small = font();
    // One point smaller than the chart font, but never below 6 points.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 1));
    legend->setFont(small);
    legend->setIconSize(18, 8);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(6);
    legend->setMargins(QMargins(4, 2, 4, 2));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

void LumboChart::SetCaption(const QString& text) {
    // Removing the caption and simplifying the layout drops its now-empty row, and the plot closes
    // up.
    if (text.isEmpty()) {
        if (caption_) {
            plotLayout()->remove(caption_);
            plotLayout()->simplify();
            caption_ = nullptr;
            replot(QCustomPlot::rpQueuedReplot);
        }
        return;
    }
    if (!caption_) {
        // Just above the plot, under any title.
        int row = 0;
        // Finds the row holding the plot. Inserting at that row moves the plot down one, and the
        // caption takes its old row, just above it.
        for (int r = 0; r < plotLayout()->rowCount(); ++r) {
            if (plotLayout()->element(r, 0) == axisRect()) row = r;
        }
        plotLayout()->insertRow(row);
        caption_ = new QCPTextElement(this, text, QFont(font().family(), std::max(6, font().pointSize() - 1)));
        caption_->setTextColor(QColor(60, 60, 60));
        caption_->setMargins(QMargins(2, 2, 2, 0));
        plotLayout()->addElement(row, 0, caption_);
    }
    if (caption_->text() != text) {
        caption_->setText(text);
        replot(QCustomPlot::rpQueuedReplot);
    }
}

QString LumboChart::Caption() const { return caption_ ? caption_->text() : QString(); }

void LumboChart::AddUnderPlot(QCPLayoutElement* element) {
    int row = 0;
    for (int r = 0; r < plotLayout()->rowCount(); ++r) {
        if (plotLayout()->element(r, 0) == axisRect()) row = r;
    }
    plotLayout()->insertRow(row + 1);
    plotLayout()->addElement(row + 1, 0, element);
    // The tiny stretch factor gives the element its minimum height and leaves the rest to the
    // plot. The shared margin group lines up the element's left and right edges with the axis
    // rect's, whatever width the axis labels take.
    plotLayout()->setRowStretchFactor(row + 1, 0.001);
    if (!underGroup_) {
        underGroup_ = new QCPMarginGroup(this);
        axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, underGroup_);
    }
    element->setMarginGroup(QCP::msLeft | QCP::msRight, underGroup_);
}

void LumboChart::SetLegendCorner(Qt::Alignment corner, bool stacked) {
    // Has no effect once the legend has moved to its own row above the plot.
    if (legendRow_) return;
    axisRect()->insetLayout()->setInsetAlignment(0, corner);
    legend->setFillOrder(stacked ? QCPLegend::foRowsFirst : QCPLegend::foColumnsFirst);
}

void LumboChart::FitLegendAbovePlot() {
    // As many entries to a row as the chart's width holds, the legend no
    // wider than they are. Fitted again only when the width or the entries
    // have changed: this runs before every drawing (every step of a pan).
    const int room = std::max(1, width() - 8);
    // The cache key combines the width with every entry's name, so a resize, a new entry or a
    // renamed entry forces a new fit.
    QString fitted = QString::number(room);
    for (int k = 0; k < legend->itemCount(); ++k) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(k));
        fitted += '\n' + (item ? item->plottable()->name() : QString());
    }
    if (fitted == legendFitted_) return;
    legendFitted_ = fitted;
    const int entries = std::max(1, legend->itemCount());
    // Tries every entry on one row first, then one fewer per row, and stops at the first layout
    // that fits. Example: with five entries that need 420 pixels against a room of 300, four per
    // row is tried next, and so on down. If nothing fits, the loop ends at one per row.
    for (int perRow = entries; perRow >= 1; --perRow) {
        legend->setWrap(perRow);
        legend->setFillOrder(QCPLegend::foColumnsFirst, true);
        if (legend->minimumOuterSizeHint().width() <= room) break;
    }
    legend->setMaximumSize(legend->minimumOuterSizeHint());
}

void LumboChart::PutLegendAbovePlot() {
    // The check makes the move happen once, so the beforeReplot connection below is never made
    // twice.
    if (legendRow_) return;
    axisRect()->insetLayout()->take(legend);
    axisRect()->insetLayout()->simplify();
    int row = 0;
    for (int r = 0; r < plotLayout()->rowCount(); ++r) {
        if (plotLayout()->element(r, 0) == axisRect()) row = r;
    }
    plotLayout()->insertRow(row);
    legendRow_ = new QCPLayoutGrid;
    plotLayout()->addElement(row, 0, legendRow_);
    plotLayout()->setRowStretchFactor(row, 0.001);
    legendRow_->setMargins(QMargins(0, 2, 0, 0));
    // Empty elements of equal stretch on each side keep the legend centred. The scrOuterRect
    // constraint makes the size limit set during fitting include the legend's margins.
    legendRow_->addElement(0, 0, new QCPLayoutElement(this));
    legendRow_->addElement(0, 1, legend);
    legendRow_->addElement(0, 2, new QCPLayoutElement(this));
    legendRow_->setColumnStretchFactors({1, 0.001, 1});
    legend->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    // Entries come and go (bands, paths), the chart is resized: fitted anew
    // before every drawing.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { FitLegendAbovePlot(); });
    // Fitted once now, so the first drawing already has the right layout.
    FitLegendAbovePlot();
}

QString LumboChart::ReadoutAt(const QPointF& pixel) const {
    // Returns empty outside the plot area or when no readout has been set; the status bar is then
    // cleared.
    if (!readout_ || !axisRect()->rect().contains(pixel.toPoint())) return {};
    return readout_(xAxis->pixelToCoord(pixel.x()), yAxis->pixelToCoord(pixel.y()));
}

void LumboChart::SaveImage(const QString& fileName) {
    // Saved is emitted only after the export returns. When ExportChart throws, the exception
    // passes to the caller and no signal is sent.
    ExportChart(*this, fileName);
    emit Saved(fileName);
}

void LumboChart::SaveImage(const QString& fileName, const ExportChoice& choice) {
    ExportChart(*this, fileName, choice);
    emit Saved(fileName);
}

void LumboChart::FillContextMenu(QMenu& menu) {
    connect(menu.addAction("Save chart as PNG..."), &QAction::triggered, this, [this] { SaveImageClick(ChartFormat::Png); });
    connect(menu.addAction("Save chart as PDF..."), &QAction::triggered, this, [this] { SaveImageClick(ChartFormat::Pdf); });
    connect(menu.addAction("Save chart as SVG..."), &QAction::triggered, this, [this] { SaveImageClick(ChartFormat::Svg); });
    connect(menu.addAction("Save data as CSV..."), &QAction::triggered, this, [this] { SaveDataClick(); });
    connect(menu.addAction("Copy to clipboard"), &QAction::triggered, this, [this] { CopyToClipboard(); });
    menu.addSeparator();
    connect(menu.addAction("Reset zoom (double-click)"), &QAction::triggered, this, [this] { ResetZoom(); });
}

void LumboChart::contextMenuEvent(QContextMenuEvent* event) {
    // The menu lives on the stack; exec blocks until an entry is chosen or the menu is dismissed,
    // and each action's slot runs on this chart.
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(event->globalPos());
}

void LumboChart::SaveImageClick(ChartFormat format) {
    const QString suffix = format == ChartFormat::Pdf ? "pdf" : format == ChartFormat::Svg ? "svg" : "png";
    const QString filter = format == ChartFormat::Pdf   ? "PDF (*.pdf)"
                           : format == ChartFormat::Svg ? "SVG image (*.svg)"
                                                        : "PNG image (*.png)";
    const QString name = askSaveFile("Save chart as " + suffix.toUpper(), "chart." + suffix, filter + ";;All files (*)");
    // An empty name is a cancel, and nothing is written.
    if (name.isEmpty()) return;
    if (const QString refusal = SaveGuard::Refusal(name, "chart"); !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    // The size of the file's own format (the name may end otherwise than offered).
    const ChartFormat written = ChartFormatOf(name);
    const std::optional<ExportChoice> choice = askExportSize(written, DefaultExportChoice(*this, written));
    if (!choice) return;
    try {
        SaveImage(name, *choice);
    } catch (const std::exception& e) {
        showWarning(QString::fromStdString(e.what()));
    }
}

void LumboChart::SaveDataClick() {
    const QString name = askSaveFile("Save data as CSV", "chart.csv", "CSV (*.csv);;All files (*)");
    if (name.isEmpty()) return;
    if (const QString refusal = SaveGuard::Refusal(name, "chart data"); !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    try {
        SaveChartCsv(*this, name);
        emit Saved(name);
    } catch (const std::exception& e) {
        showWarning(QString::fromStdString(e.what()));
    }
}

void LumboChart::CopyToClipboard() {
    const QImage image = ChartImage(*this);
    // A null image gets a warning instead, and Copied is not emitted.
    if (image.isNull()) {
        showWarning("The chart could not be drawn");
        return;
    }
    QGuiApplication::clipboard()->setImage(image);
    emit Copied();
}

void LumboChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    UpdateTickCount();
}

void LumboChart::wheelEvent(QWheelEvent* event) {
    const bool vertical = event->modifiers() & Qt::ControlModifier;
    // The wheel zooms vertically for this one event only; restoring horizontal keeps it the
    // default for drags and later wheels.
    axisRect()->setRangeZoom(vertical ? Qt::Vertical : Qt::Horizontal);
    QCustomPlot::wheelEvent(event);
    axisRect()->setRangeZoom(Qt::Horizontal);
    // Only a wheel over the plot area counts as the user's zoom.
    if (axisRect()->rect().contains(event->position().toPoint())) userZoomed_ = true;
}

void LumboChart::mousePressEvent(QMouseEvent* event) {
    // Recorded so that mouseMoveEvent can tell a pan that started inside the plot.
    pressPos_ = event->pos();
    QCustomPlot::mousePressEvent(event);
}

void LumboChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    // A drag counts as a pan only when it began in the plot area and has moved more than 2 pixels
    // (Manhattan distance). A click with a slight tremor therefore leaves the automatic range in
    // place.
    if ((event->buttons() & Qt::LeftButton) && axisRect()->rect().contains(pressPos_) &&
        (event->pos() - pressPos_).manhattanLength() > 2) {
        userZoomed_ = true;  // a pan
    }
    emit HoverText(ReadoutAt(event->position()));
}

void LumboChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    ResetZoom();
}

void LumboChart::leaveEvent(QEvent* event) {
    QCustomPlot::leaveEvent(event);
    // Clears the status bar read-out when the mouse leaves the chart.
    emit HoverText(QString());
}

void LumboChart::UpdateTickCount() {
    // Falls back to the widget's width when there is no axis rect. Example: 600 pixels at a
    // spacing of 100 asks for 6 ticks; 200 pixels asks for 3.
    const int width = axisRect() ? axisRect()->width() : this->width();
    // Never fewer than three marks: a narrow chart still shows its scale.
    xAxis->ticker()->setTickCount(std::max(3, width / std::max(1, maxMarkSpacing_)));
    // Up the side, a number every 30 pixels or so: a low chart's labels do not run into each other.
    const int height = axisRect() ? axisRect()->height() : this->height();
    // Example: 40 pixels gives 1, raised to 2; 100 gives 3; 400 gives 13, capped at 5.
    yAxis->ticker()->setTickCount(std::clamp(height / 30, 2, 5));
}

}  // namespace lumbo

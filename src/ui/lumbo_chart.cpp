#include "ui/lumbo_chart.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include "ui/matrix_color_map.h"

namespace lumbo {

LumboChart::LumboChart(const QString& title, const QString& hint, int maxMarkSpacing, QWidget* parent)
    : QCustomPlot(parent), maxMarkSpacing_(maxMarkSpacing) {
    setToolTip(hint);
    setBackground(palette().button());
    axisRect()->setBackground(palette().button());
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    if (!title.isEmpty()) {
        plotLayout()->insertRow(0);
        auto* text = new QCPTextElement(this, title, QFont(font().family(), font().pointSize(), QFont::Bold));
        text->setTextColor(Qt::blue);
        plotLayout()->addElement(0, 0, text);
    }
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMinimumSize(160, 120);
}

QCPCurve* LumboChart::AddLineSeries(const QPen& pen, const QCPScatterStyle& markers) {
    auto* curve = new QCPCurve(xAxis, yAxis);
    curve->setPen(pen);
    curve->setScatterStyle(markers);
    curve->setSelectable(QCP::stNone);
    return curve;
}

MatrixColorMap* LumboChart::AddColorMap() {
    auto* map = new MatrixColorMap(xAxis, yAxis);
    // Drawn beneath the line series, which sit on the main layer.
    if (!layer("maps")) addLayer("maps", layer("grid"), QCustomPlot::limAbove);
    map->setLayer("maps");
    return map;
}

void LumboChart::FixRange(double lo, double hi) {
    fixed_ = true;
    lo_ = lo;
    hi_ = hi;
}

void LumboChart::ReleaseRange() { fixed_ = false; }

namespace {

QCPRange Padded(QCPRange range) {
    if (range.size() <= 0) {
        const double pad = range.lower == 0 ? 1.0 : std::fabs(range.lower) * 0.05;
        return QCPRange(range.lower - pad, range.upper + pad);
    }
    return range;
}

}  // namespace

void LumboChart::Refresh() {
    QCPRange keys;
    bool anyKeys = false;
    for (int k = 0; k < plottableCount(); ++k) {
        bool found = false;
        const QCPRange r = plottable(k)->getKeyRange(found);
        if (!found) continue;
        if (anyKeys) keys.expand(r); else keys = r;
        anyKeys = true;
    }
    if (fixed_) {
        xAxis->setRange(lo_, hi_);
    } else if (anyKeys) {
        xAxis->setRange(Padded(keys));
    }
    QCPRange values;
    bool anyValues = false;
    for (int k = 0; k < plottableCount(); ++k) {
        bool found = false;
        const QCPRange r = plottable(k)->getValueRange(found, QCP::sdBoth, xAxis->range());
        if (!found) continue;
        if (anyValues) values.expand(r); else values = r;
        anyValues = true;
    }
    if (anyValues) yAxis->setRange(Padded(values));
    replot(QCustomPlot::rpQueuedReplot);
}

bool LumboChart::SaveImage(const QString& fileName) {
    if (fileName.endsWith(".pdf", Qt::CaseInsensitive)) return savePdf(fileName);
    return savePng(fileName, 0, 0, 2.0);
}

void LumboChart::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction("Save chart as PNG...");
    QAction* pdf = menu.addAction("Save chart as PDF...");
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen) return;
    const bool asPdf = chosen == pdf;
    const QString name = QFileDialog::getSaveFileName(this, asPdf ? "Save chart as PDF" : "Save chart as PNG",
                                                      asPdf ? "chart.pdf" : "chart.png",
                                                      asPdf ? "PDF (*.pdf)" : "PNG image (*.png)");
    if (name.isEmpty()) return;
    if (!SaveImage(name)) QMessageBox::warning(this, "Lumbo", "Cannot write \"" + name + "\"");
}

void LumboChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    UpdateTickCount();
}

void LumboChart::UpdateTickCount() {
    const int width = axisRect() ? axisRect()->width() : this->width();
    xAxis->ticker()->setTickCount(std::max(2, width / std::max(1, maxMarkSpacing_)));
}

}  // namespace lumbo

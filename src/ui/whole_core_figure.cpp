/*
 * Draws each chart to PNG bytes through RenderChart, decodes them, and paints them in reading
 * order into one white image two panels across. SaveFigure encodes that image to PNG in memory and
 * only then passes the bytes to WriteFileAtomically, so a failed drawing or encoding throws before
 * any file is touched.
 */
#include "ui/whole_core_figure.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <string>

#include "core/errors.h"
#include "io/atomic_file.h"
#include "ui/chart_export.h"
#include "ui/lumbo_chart.h"

namespace lumbo {

namespace {

constexpr int kColumns = 2;
constexpr double kPixelsPerPoint = 2.0;  // as a chart's own PNG

}  // namespace

QImage RenderFigure(const std::vector<LumboChart*>& charts, QSize panel) {
    const int count = static_cast<int>(charts.size());
    // Rows are rounded up: five charts give three rows, the last holding one panel on the left.
    const int rows = (count + kColumns - 1) / kColumns;
    const QSize pixels(static_cast<int>(panel.width() * kPixelsPerPoint),
                       static_cast<int>(panel.height() * kPixelsPerPoint));
    // The figure is one panel wide for a single chart and two otherwise. Four charts at 500 by 380
    // points give 2000 by 1520 pixels; an image that cannot be made comes back null.
    QImage figure(pixels.width() * std::min(count, kColumns), pixels.height() * rows, QImage::Format_RGB32);
    if (figure.isNull()) return figure;
    figure.fill(Qt::white);
    QPainter painter(&figure);
    for (int k = 0; k < count; ++k) {
        QImage image;
        image.loadFromData(RenderChart(*charts[static_cast<size_t>(k)], ChartFormat::Png, panel), "PNG");
        // A chart that fails to decode leaves its panel white, and the others are still drawn.
        if (image.isNull()) continue;
        // Panel k goes to column k % 2 and row k / 2, so k = 3 lands at the right of the second
        // row.
        const QPoint at((k % kColumns) * pixels.width(), (k / kColumns) * pixels.height());
        painter.drawImage(QRect(at, pixels), image);
    }
    return figure;
}

void SaveFigure(const std::vector<LumboChart*>& charts, const QString& fileName) {
    const QImage figure = RenderFigure(charts, QSize(500, 380));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (figure.isNull() || !figure.save(&buffer, "PNG")) {
        throw FileError("Cannot write \"" + fileName.toStdString() + "\": the figure could not be drawn");
    }
    WriteFileAtomically(fileName.toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace lumbo

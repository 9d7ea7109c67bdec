/*
 * Renders a chart to PNG, PDF or SVG bytes and writes them through a temporary file. ExportSize
 * picks a size in points, shaped by an active colour map's matrix or else by the on-screen chart.
 * DefaultExportChoice turns that size into PNG pixels. RenderChart draws at the chosen size while
 * WhiteBackground swaps in a white background, restoring the chart's own when it goes out of
 * scope. A choice equal to the default takes the plain size path; any other PNG choice lays the
 * chart out at size x 96 / dpi and scales the drawing up. ExportChart throws FileError when
 * rendering gives no bytes.
 */
#include "ui/chart_export.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "io/atomic_file.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"

namespace lumbo {

namespace {

// The first colour map that is both active and has an extent decides the shape of the export.
const MatrixColorMap* ActiveColorMap(LumboChart& chart) {
    for (int k = 0; k < chart.plottableCount(); ++k) {
        const auto* map = qobject_cast<const MatrixColorMap*>(chart.plottable(k));
        if (map && map->Active() && map->HasExtent()) return map;
    }
    return nullptr;
}

// The chart on white while it is exported, its own background again after.
class WhiteBackground {
public:
    explicit WhiteBackground(LumboChart& chart) : chart_(chart), own_(chart.BackgroundBrush()) {
        chart_.SetBackgroundBrush(Qt::white);
    }
    ~WhiteBackground() {
        chart_.SetBackgroundBrush(own_);
        // The redraw is queued, so the on-screen chart gets repainted later with its own
        // background, not in the middle of the export.
        chart_.replot(QCustomPlot::rpQueuedReplot);
    }

private:
    LumboChart& chart_;
    QBrush own_;
};

void PaintVector(LumboChart& chart, QPaintDevice& device, QSize size) {
    QCPPainter painter(&device);
    // Vector mode without caching makes PDF and SVG output paths and text rather than cached
    // pixmaps.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, size.width(), size.height());
}

}  // namespace

ChartFormat ChartFormatOf(const QString& fileName) {
    if (fileName.endsWith(".pdf", Qt::CaseInsensitive)) return ChartFormat::Pdf;
    if (fileName.endsWith(".svg", Qt::CaseInsensitive)) return ChartFormat::Svg;
    return ChartFormat::Png;
}

QSize ExportSize(LumboChart& chart) {
    if (const MatrixColorMap* map = ActiveColorMap(chart)) {
        // Extents count samples inclusively: indices 0 to 99 give 100.
        const double across = std::max(1.0, map->XMax() - map->XMin() + 1);
        const double up = std::max(1.0, map->YMax() - map->YMin() + 1);
        // For example, 300 samples across and 100 up give a ratio of 3 and a 540 x 180 area; 900
        // across and 100 up are also clamped to 3.
        const double ratio = std::clamp(across / up, 1.0 / 3.0, 3.0);
        constexpr double kLongSide = 540;
        const QSize area(static_cast<int>(std::lround(ratio >= 1 ? kLongSide : kLongSide * ratio)),
                         static_cast<int>(std::lround(ratio >= 1 ? kLongSide / ratio : kLongSide)));
        // Axes, titles, caption and colour bar take what they need around it.
        QSize size = area + QSize(80, 80);
        // Each pass grows the size by however much the plot area, measured at that size, falls
        // short of the target, so axes and colour bar fit around an area of the matrix's shape;
        // the count is fixed at three passes.
        for (int pass = 0; pass < 3; ++pass) size += area - chart.PlotAreaAt(size);
        return size;
    }
    // The on-screen shape within 3:1 either way, 1000 points on its longer side.
    const double w = std::max(1, chart.width()), h = std::max(1, chart.height());
    const double ratio = std::clamp(w / h, 1.0 / 3.0, 3.0);
    constexpr double kLongSide = 1000;
    // For example, 1600 x 800 on screen gives a ratio of 2 and an export of 1000 x 500 points.
    return ratio >= 1 ? QSize(static_cast<int>(kLongSide), static_cast<int>(std::lround(kLongSide / ratio)))
                      : QSize(static_cast<int>(std::lround(kLongSide * ratio)), static_cast<int>(kLongSide));
}

QByteArray RenderChart(LumboChart& chart, ChartFormat format, QSize size) {
    WhiteBackground white(chart);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
        case ChartFormat::Png: {
            const QPixmap pixmap = chart.toPixmap(size.width(), size.height(), 2.0);
            // Empty bytes are the failure signal that ExportChart turns into FileError.
            if (pixmap.isNull() || !pixmap.save(&buffer, "PNG")) return {};
            break;
        }
        case ChartFormat::Pdf: {
            QPdfWriter writer(&buffer);
            // At 72 dpi one layout unit is one point, so the page is exactly `size` in points.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setCreator("Lumbo");
            PaintVector(chart, writer, size);
            break;
        }
        case ChartFormat::Svg: {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(chart.toolTip());
            PaintVector(chart, generator, size);
            break;
        }
    }
    return bytes;
}

void ExportChart(LumboChart& chart, const QString& fileName) {
    ExportChart(chart, fileName, DefaultExportChoice(chart, ChartFormatOf(fileName)));
}

ExportChoice DefaultExportChoice(LumboChart& chart, ChartFormat format) {
    const QSize points = ExportSize(chart);
    // Only the PNG path reads the dpi; for PDF and SVG it is merely checked above zero.
    return ExportChoice{format == ChartFormat::Png ? points * 2 : points, 192};
}

QByteArray RenderChart(LumboChart& chart, ChartFormat format, const ExportChoice& choice) {
    // The defaults draw exactly what the export always has.
    if (choice == DefaultExportChoice(chart, format)) return RenderChart(chart, format, ExportSize(chart));
    if (choice.size.width() < 1 || choice.size.height() < 1 || choice.dpi < 1) return {};
    if (format != ChartFormat::Png) return RenderChart(chart, format, choice.size);
    const double scale = choice.dpi / 96.0;
    // Laid out a little large when the pixels do not divide, then cut to size.
    const int width = static_cast<int>(std::ceil(choice.size.width() / scale));
    const int height = static_cast<int>(std::ceil(choice.size.height() / scale));
    QImage image;
    {
        // The background is restored as soon as the image is drawn, before encoding.
        WhiteBackground white(chart);
        image = chart.toPixmap(width, height, scale).toImage().copy(QRect(QPoint(0, 0), choice.size));
    }
    if (image.isNull()) return {};
    // There are 0.0254 m to an inch: 192 dpi is stored as 7559 dots per metre.
    const int perMetre = static_cast<int>(std::lround(choice.dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

void ExportChart(LumboChart& chart, const QString& fileName, const ExportChoice& choice) {
    const QByteArray bytes = RenderChart(chart, ChartFormatOf(fileName), choice);
    // Every rendering failure arrives as empty bytes, so it is reported before any file is
    // touched.
    if (bytes.isEmpty()) throw FileError("Cannot write \"" + fileName.toStdString() + "\": the chart could not be drawn");
    WriteFileAtomically(fileName.toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QImage ChartImage(LumboChart& chart) {
    // The image is decoded from the default PNG bytes, so it matches a default export pixel for
    // pixel.
    return QImage::fromData(RenderChart(chart, ChartFormat::Png, ExportSize(chart)), "PNG");
}

}  // namespace lumbo

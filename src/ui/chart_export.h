#pragma once
// Charts written to files: PNG, PDF or SVG, on a white background, at a size
// of their own rather than the window's (a colour map keeps the proportions
// of its matrix), replacing the file only once it is complete.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumbo {

class LumboChart;

enum class ChartFormat { Png, Pdf, Svg };

// By the name's ending: ".pdf", ".svg", anything else PNG.
ChartFormat ChartFormatOf(const QString& fileName);

// Size of an exported chart in points (a PNG has two pixels per point). A
// chart with an active colour map gets a plot area shaped like the matrix
// (target samples across, data samples up, the ratio kept within 1:3 and
// 3:1); other charts keep the shape they have on screen.
QSize ExportSize(LumboChart& chart);

// The file's bytes. The chart looks as on screen except for the white
// background, and is put back as it was.
QByteArray RenderChart(LumboChart& chart, ChartFormat format, QSize size);

// Renders and writes the file through a temporary file in the same folder.
// Throws FileError when it cannot be written; an older file stays whole.
void ExportChart(LumboChart& chart, const QString& fileName);

// The size a user chooses for an exported chart: pixels of a PNG (with its
// resolution: the chart is laid out at size x 96 / dpi and drawn dpi / 96
// times over, so its text keeps its size in inches), points of a PDF or an
// SVG.
struct ExportChoice {
    QSize size;
    int dpi = 192;
    bool operator==(const ExportChoice& o) const { return size == o.size && dpi == o.dpi; }
    bool operator!=(const ExportChoice& o) const { return !(*this == o); }
};

// What ExportChart draws: ExportSize, two pixels a point in a PNG (192 dpi).
ExportChoice DefaultExportChoice(LumboChart& chart, ChartFormat format);

// The file's bytes at the size chosen; the defaults give ExportChart's bytes.
QByteArray RenderChart(LumboChart& chart, ChartFormat format, const ExportChoice& choice);
void ExportChart(LumboChart& chart, const QString& fileName, const ExportChoice& choice);

// The chart as an image (as a PNG export at its default size draws it).
QImage ChartImage(LumboChart& chart);

}  // namespace lumbo

#pragma once
// The small dialog before a chart is saved as an image: width and height
// (pixels of a PNG, points of a PDF or SVG) and a PNG's resolution, offered
// as the export would draw without asking, so that OK keeps what it always
// gave.
#include <QString>
#include <optional>

#include "ui/chart_export.h"

class QWidget;

namespace lumbo {

// Nothing is a cancel.
std::optional<ExportChoice> AskExportSize(QWidget* parent, ChartFormat format, const ExportChoice& defaults);

}  // namespace lumbo

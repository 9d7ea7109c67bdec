#pragma once
// One PNG figure of several charts side by side, two to a row, on a white
// background: the whole-core views in one file for "Save all charts...".
#include <QImage>
#include <QString>
#include <vector>

namespace lumbo {

class LumboChart;

// Each chart drawn at `panel` points (two pixels per point), in reading
// order, two panels across.
QImage RenderFigure(const std::vector<LumboChart*>& charts, QSize panel);

// Writes the figure as PNG through a temporary file in the same folder,
// replacing an older file only once complete. Throws FileError when it
// cannot be written.
void SaveFigure(const std::vector<LumboChart*>& charts, const QString& fileName);

}  // namespace lumbo

#pragma once
// A line with a casing: a wider dark line drawn under it, holding the same
// points, so that a light line stays visible over every colour of a map
// (the warping path's white over the light middle of a colour scale).
#include <QPen>

class QCPCurve;

namespace lumbo {

class LumboChart;

// Adds the casing, then the line over it; returns the line, the curve that
// is filled (the casing shares its points). The casing is in no legend.
QCPCurve* AddCasedLine(LumboChart& chart, const QPen& line, const QPen& casing);

// The casing of a line made by AddCasedLine; null for any other curve.
QCPCurve* CasingOf(LumboChart& chart, const QCPCurve* line);

}  // namespace lumbo

/*
 * Lookups over the maps that the Bind calls fill. Each goes through Find, which gives a null
 * pointer, or a pair of nulls, for a key that was never bound.
 */
#include "ui/view_bindings.h"

namespace lumbo {

LumboChart* ViewBindings::Chart(ChartId chart) const { return Find(charts_, chart); }

LumboChart* ViewBindings::ChartOf(SeriesId series) const { return Find(series_, series).first; }

QCPCurve* ViewBindings::Series(SeriesId series) const { return Find(series_, series).second; }

LumboChart* ViewBindings::ChartOf(ColorMapId map) const { return Find(maps_, map).first; }

MatrixColorMap* ViewBindings::ColorMap(ColorMapId map) const { return Find(maps_, map).second; }

QWidget* ViewBindings::Widget(Control control) const { return Find(controls_, control); }

}  // namespace lumbo

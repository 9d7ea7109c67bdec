#pragma once
// A chart's curves and graphs as a CSV table: two columns for each series
// that has points (its x and y, in the chart's order), headed by the series'
// name and the axis titles, "Data: Depth (m)" and "Data: Value". Series of
// other lengths leave their cells empty below their last point; a value that
// is not finite is an empty cell. Numbers are written in their shortest form
// that reads back to the same double.
#include <QString>
#include <string>

namespace lumbo {

class LumboChart;

std::string ChartCsv(LumboChart& chart);

// Writes ChartCsv through a temporary file in the same folder. Throws
// FileError when it cannot be written; an older file stays whole.
void SaveChartCsv(LumboChart& chart, const QString& fileName);

}  // namespace lumbo

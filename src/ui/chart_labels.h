#pragma once
// What makes the charts readable: axis titles with units, legends saying
// what each line is, colour bars beside the colour maps, and the status-bar
// read-out of each chart. The charts' own look (series colours, markers,
// titles, colour scales) is left as it is.
#include <QString>

#include "ui/matrix_run.h"

class QCPCurve;

namespace lumbo {

class LumboChart;
class MatrixColorMap;

// Axis titles and read-outs follow the units; call again after a rename.
// The plots window's three charts: "Data", "Data and Target", "Sedimentation Rate".
void LabelPlotsCharts(LumboChart& data, LumboChart& dataTarget, LumboChart& rate, const AxisUnits& units);
void LabelTimeModelChart(LumboChart& chart, const AxisUnits& units);
// The "Whole core" window's four charts: the age-depth model, the rate
// against depth and against age, the aligned minus linear age.
void LabelWholeCoreCharts(LumboChart& ageDepth, LumboChart& rateByDepth, LumboChart& rateByAge,
                          LumboChart& difference, const AxisUnits& units);
// A matrix chart ("Cost matrix", "local cost"; "Accumulated cost matrix",
// "accumulated cost"): its read-out names the cell under the mouse in the run
// it shows.
void LabelMatrixChart(LumboChart& chart, const MatrixColorMap& map, const QString& chartName,
                      const QString& valueName, const MatrixRun& run, const AxisUnits& units);

// Legends and colour bars, once per chart.
void AddPlotsLegends(LumboChart& data, QCPCurve* dataCurve, QCPCurve* resampled, LumboChart& dataTarget,
                     QCPCurve* target, QCPCurve* dataOnTarget, LumboChart& rate, QCPCurve* rateCurve);
void AddTimeModelLegend(LumboChart& chart, QCPCurve* ageDepth, QCPCurve* tiePoints);
void AddMatrixLegendAndColourBar(LumboChart& chart, QCPCurve* path, const MatrixColorMap& map,
                                 const QString& barTitle);

}  // namespace lumbo

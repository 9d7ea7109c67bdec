#pragma once
// What makes the charts readable: axis titles with units, legends saying
// what each line is, colour bars beside the colour maps, and the status-bar
// read-out of each chart. The charts' own look (series colours, markers,
// titles, colour scales) is left as it is.
#include "ui/matrix_run.h"

namespace lumbo {

class MainWindow;
class PlotsWindow;

// Axis titles and read-outs follow the units; call again after a rename.
void LabelPlotsCharts(PlotsWindow& plots, const AxisUnits& units);
void LabelMainCharts(MainWindow& main, const AxisUnits& units, const MatrixRun& run);

// Legends and colour bars, once per window.
void AddPlotsLegends(PlotsWindow& plots);
void AddMainLegendsAndColourBars(MainWindow& main);

}  // namespace lumbo

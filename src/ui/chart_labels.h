#pragma once
// What makes the charts readable: axis titles with units, legends saying
// what each line is, colour bars beside the colour maps, and the status-bar
// read-out of each chart. The charts' own look (series colours, markers,
// titles, colour scales) is left as it is.
#include "ui/matrix_run.h"

namespace lumbo {

class TForm1;
class TForm2;

// Axis titles and read-outs follow the units; call again after a rename.
void LabelPlotsCharts(TForm2& plots, const AxisUnits& units);
void LabelMainCharts(TForm1& main, const AxisUnits& units, const MatrixRun& run);

// Legends and colour bars, once per window.
void AddPlotsLegends(TForm2& plots);
void AddMainLegendsAndColourBars(TForm1& main);

}  // namespace lumbo

#pragma once
// The engine's window onto the world: the named chart series, colour maps,
// controls, progress bar and message box that the operations write into and
// read their settings from. The desktop windows, the command line and the
// tests' recording fake implement it.
#include <cstdint>
#include <string>
#include <vector>

namespace lumbo {

// Line series, by the chart that holds them: the plots window's "Data",
// "Data and Target" and "Sedimentation Rate" charts, and the main window's
// time-model and matrix charts.
enum class SeriesId {
    DataSeries,           // plots, "Data": the data series
    ResampledData,        // plots, "Data": the current sub-model's resampled data
    TargetSeries,         // plots, "Data and Target": the target
    DataOnTargetAxis,     // plots, "Data and Target": the data on the target axis
    SedimentationRate,    // plots, "Sedimentation Rate"
    AgeDepthPoints,       // main, time model: depth-time points
    SubModelTiePoints,    // main, time model: the current sub-model's two tie points
    CostPath,             // main, cost matrix: warping path
    AccumulatedCostPath,  // main, accumulated cost matrix: warping path
};

enum class ChartId { DataChart, DataTargetChart, RateChart, TimeModelChart, CostChart, AccumulatedCostChart };

// The two colour maps; each has its own colour scale.
enum class ColorMapId { CostMap, AccumulatedCostMap };

// The controls the engine reads and writes, by what they hold.
enum class Control {
    MinRate,         // "Min Sed. Rate"
    MaxRate,         // "Max Sed. Rate "
    DataInterval,    // "Data resampling interval"
    WindowLength,    // "Window length:"
    Elasticity,      // "Elasticity (dv/dt)"
    FilterLow,       // "LF"
    FilterHigh,      // "HF"
    FilterRoll,      // "Roll"
    RunInfo,         // under the progress bar: memory estimate, then time elapsed
    SubModelNumber,  // current sub-model number
    SubModelCount,   // number of sub-models
    AllowHiatuses,   // "Allow Hiatuses"
    RemoveTrend,     // "Remove Linear Trend"
    TanerFilter,     // "Taner Filter"
    CostMethod,      // "Cost method:" (0 "Euclide", 1 "Correlation")
    SeriesChoice,    // "Data" / "Target"
    PreviousButton,  // "<<Previous"
    NextButton,      // "Next>>"
};
// The last control above, for code that visits every control.
inline constexpr Control kLastControl = Control::NextButton;

// The three stages of a run, in the order they run.
enum class RunStage { LocalCosts, AccumulatedCost, Path };

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kWhite{255, 255, 255};

class View {
public:
    virtual ~View() = default;

    // Line series.
    virtual void ClearSeries(SeriesId series) = 0;
    virtual void AddPoint(SeriesId series, double x, double y) = 0;

    // Horizontal range of a chart: fixed to [lo, hi] or released to automatic.
    virtual void FixRange(ChartId chart, double lo, double hi) = 0;
    virtual void ReleaseRange(ChartId chart) = 0;
    virtual void Repaint(ChartId chart) = 0;

    // Colour maps and their colour scales.
    virtual void SetColorMapActive(ColorMapId map, bool active) = 0;
    virtual void SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) = 0;
    virtual void ClearColorScale(ColorMapId map) = 0;
    virtual void AddColorStop(ColorMapId map, double value, Rgb colour) = 0;

    // Controls: edit and label text, check boxes, selectors, enabled state.
    virtual std::string Text(Control control) const = 0;
    virtual void SetText(Control control, const std::string& text) = 0;
    virtual bool Checked(Control control) const = 0;
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual int SelectedIndex(Control control) const = 0;
    virtual void SetSelectedIndex(Control control, int index) = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;

    // The "DTW" page's progress bar.
    virtual void SetProgress(int minimum, int maximum, int step, int position) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void StepProgress() = 0;

    // Let pending window events run (the "Stop" button among them).
    virtual void ProcessEvents() = 0;

    // Where a run is: the stage it starts, and the target row (1-based, of
    // `rows`) at which "Stop" ended it. Only the windows show them.
    virtual void RunStageStarted(RunStage) {}
    virtual void RunStopped(RunStage, int32_t /*row*/, int32_t /*rows*/) {}

    // A modal message box with one text.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same box with one more line under the text: what to change, naming
    // the fields by their labels. The text stays exactly as it is; a view
    // with no room for the advice shows the text alone.
    virtual void ShowMessageWithAdvice(const std::string& text, const std::string& advice) {
        (void)advice;
        ShowMessage(text);
    }
    // One line on standard output (the readers' file-handling report).
    virtual void WriteConsoleLine(const std::string& text) = 0;
};

// Appends the points (x[i], y[i]) of two arrays of the same length, in order.
inline void AddPoints(View& view, SeriesId series, const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    for (size_t i = 0; i < n; ++i) view.AddPoint(series, x[i], y[i]);
}

}  // namespace lumbo

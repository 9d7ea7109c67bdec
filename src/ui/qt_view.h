#pragma once
// The engine's View onto the two windows: named series, charts, colour maps
// and controls of MainWindow and PlotsWindow.
#include <set>

#include "core/view.h"

class QCPCurve;
class QWidget;

namespace lumbo {

class LumboChart;
class MatrixColorMap;
class MainWindow;
class PlotsWindow;

class QtView : public View {
public:
    QtView(MainWindow& main, PlotsWindow& plots);

    void ClearSeries(SeriesId series) override;
    void AddPoint(SeriesId series, double x, double y) override;
    void FixRange(ChartId chart, double lo, double hi) override;
    void ReleaseRange(ChartId chart) override;
    void Repaint(ChartId chart) override;
    void SetColorMapActive(ColorMapId map, bool active) override;
    void SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) override;
    void ClearColorScale(ColorMapId map) override;
    void AddColorStop(ColorMapId map, double value, Rgb colour) override;
    std::string Text(Control control) const override;
    void SetText(Control control, const std::string& text) override;
    bool Checked(Control control) const override;
    void SetChecked(Control control, bool checked) override;
    int SelectedIndex(Control control) const override;
    void SetSelectedIndex(Control control, int index) override;
    void SetEnabled(Control control, bool enabled) override;
    void SetProgress(int minimum, int maximum, int step, int position) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void ProcessEvents() override;
    void RunStageStarted(RunStage stage) override;
    void RunStopped(RunStage stage, int32_t row, int32_t rows) override;
    void ShowMessage(const std::string& text) override;
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override;
    void WriteConsoleLine(const std::string& text) override;

    // Brings every chart changed since the last call up to date.
    void RefreshCharts();

    LumboChart* Chart(ChartId chart) const;
    QCPCurve* Series(SeriesId series) const;
    MatrixColorMap* ColorMap(ColorMapId map) const;
    QWidget* Widget(Control control) const;

private:
    LumboChart* ChartOf(SeriesId series) const;

    MainWindow& main_;
    PlotsWindow& plots_;
    std::set<LumboChart*> dirty_;
    int progressStep_ = 1;
};

}  // namespace lumbo

#pragma once
// The engine's View onto the two windows: the charts, series, colour maps,
// controls and progress bar bound in its ViewBindings, the message box and
// the main window's status bar through the hooks it is given. It runs on the
// interface thread only; a job on another thread talks to it through a
// QueuedView.
#include <QString>
#include <functional>
#include <set>

#include "core/view.h"
#include "ui/view_bindings.h"

class QCPCurve;
class QWidget;

namespace lumbo {

class LumboChart;
class MatrixColorMap;

struct QtViewHooks {
    // The modal message box; the same with its line of advice.
    std::function<void(const QString& text)> showMessage = [](const QString&) {};
    std::function<void(const QString& text, const QString& advice)> showMessageWithAdvice =
        [](const QString&, const QString&) {};
    // The main window's status bar: the run's stage, where a stop ended it.
    std::function<void(const QString& text)> showState = [](const QString&) {};
};

class QtView : public View {
public:
    explicit QtView(QtViewHooks hooks) : hooks_(std::move(hooks)) {}

    ViewBindings& Bindings() { return bindings_; }
    const ViewBindings& Bindings() const { return bindings_; }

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
    // Brings the charts up to date; pumps no events (the run, the one long
    // job, runs on a thread of its own).
    void ProcessEvents() override;
    void RunStageStarted(RunStage stage) override;
    void RunStopped(RunStage stage, int32_t row, int32_t rows) override;
    void ShowMessage(const std::string& text) override;
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override;
    void WriteConsoleLine(const std::string& text) override;

    // Brings every chart changed since the last call up to date.
    void RefreshCharts();

    LumboChart* Chart(ChartId chart) const { return bindings_.Chart(chart); }
    QCPCurve* Series(SeriesId series) const { return bindings_.Series(series); }
    MatrixColorMap* ColorMap(ColorMapId map) const { return bindings_.ColorMap(map); }
    QWidget* Widget(Control control) const { return bindings_.Widget(control); }

private:
    void Touch(LumboChart* chart);

    QtViewHooks hooks_;
    ViewBindings bindings_;
    std::set<LumboChart*> dirty_;
    int progressStep_ = 1;
};

}  // namespace lumbo

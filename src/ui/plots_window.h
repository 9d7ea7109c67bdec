#pragma once
// The plots window "Lumbo: Plots": the data with the current sub-model's
// resampled part, the target with the data placed on the time axis, and the
// sedimentation rate.
#include <QWidget>

#include "ui/matrix_run.h"

class QCPCurve;

namespace lumbo {

class LumboChart;
class StatusLine;
class ViewBindings;

class PlotsWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlotsWindow(QWidget* parent = nullptr);

    // Binds the charts and series for the engine's View.
    void BindTo(ViewBindings& bindings);
    // Axis titles and read-outs in the units given.
    void Label(const AxisUnits& units);

    // The charts, for what is drawn over them (tie-point marks) and their
    // placement: "Data", "Data and Target", "Sedimentation Rate".
    LumboChart* DataChart() const { return dataChart_; }
    LumboChart* DataTargetChart() const { return dataTargetChart_; }
    LumboChart* RateChart() const { return rateChart_; }

    // Makes the window visible and brings it to the front, without taking
    // the keyboard from the main window and without covering it: where the
    // two overlap, the companion (the main window) stays in front.
    void ShowPlots();
    void SetCompanion(QWidget* companion) { companion_ = companion; }

    // The status bar with the read-out of the chart under the mouse.
    StatusLine& Status() { return *status_; }

private:
    LumboChart* dataChart_;
    LumboChart* dataTargetChart_;
    LumboChart* rateChart_;
    QCPCurve* dataCurve_;
    QCPCurve* resampledCurve_;
    QCPCurve* targetCurve_;
    QCPCurve* dataOnTargetCurve_;
    QCPCurve* rateCurve_;
    QWidget* companion_ = nullptr;
    StatusLine* status_ = nullptr;
};

}  // namespace lumbo

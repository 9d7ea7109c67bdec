#pragma once
// The plots window "Lumbo: Plots": the data with the current sub-model's
// resampled part, the target with the data placed on the time axis, and the
// sedimentation rate.
#include <QWidget>

#include <qcustomplot.h>

namespace lumbo {

class LumboChart;
class StatusLine;

class PlotsWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlotsWindow(QWidget* parent = nullptr);

    LumboChart* dataChart;        // "Data"
    LumboChart* dataTargetChart;  // "Data and Target"
    LumboChart* rateChart;        // "Sedimentation Rate"
    QCPCurve* dataCurve;
    QCPCurve* resampledCurve;
    QCPCurve* targetCurve;
    QCPCurve* dataOnTargetCurve;
    QCPCurve* rateCurve;

    // Makes the window visible and brings it to the front, without taking
    // the keyboard from the main window and without covering it: where the
    // two overlap, the companion (the main window) stays in front.
    void ShowPlots();
    void SetCompanion(QWidget* companion) { companion_ = companion; }

    // The status bar with the read-out of the chart under the mouse.
    StatusLine& Status() { return *status_; }

private:
    QWidget* companion_ = nullptr;
    StatusLine* status_ = nullptr;
};

}  // namespace lumbo

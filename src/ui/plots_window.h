#pragma once
// The plots window "Lumbo: Plots": the data with the current sub-model's
// resampled part, the target with the data placed on the time axis, and the
// sedimentation rate.
#include <QWidget>

#include <qcustomplot.h>

namespace lumbo {

class LumboChart;
class StatusLine;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    LumboChart* Chart1;  // "Data"
    LumboChart* Chart2;  // "Data and Target"
    LumboChart* Chart3;  // "Sedimentation Rate"
    QCPCurve* Chart1LineSeries1;
    QCPCurve* Chart1LineSeries2;
    QCPCurve* Chart2LineSeries1;
    QCPCurve* Chart2LineSeries2;
    QCPCurve* Chart3LineSeries1;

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

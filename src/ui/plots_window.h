#pragma once
// The plots window "Lumbo: Plots": the data with the current sub-model's
// resampled part, the target with the data placed on the time axis, and the
// sedimentation rate.
#include <QWidget>

#include <qcustomplot.h>

namespace lumbo {

class LumboChart;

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

    // Makes the window visible and brings it to the front.
    void ShowPlots();
};

}  // namespace lumbo

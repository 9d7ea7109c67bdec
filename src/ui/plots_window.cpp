#include "ui/plots_window.h"

#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/chart_labels.h"
#include "ui/lumbo_chart.h"
#include "ui/status_line.h"

namespace lumbo {

PlotsWindow::PlotsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("PlotsWindow");
    setWindowTitle("Lumbo: Plots");
    resize(1044, 570);
    move(550, 111);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 8, 18, 8);
    dataChart = new LumboChart("Data", "Data: Zoom and pan with mouth buttons", 200, this);
    dataTargetChart = new LumboChart("Data and Target", "Target", 200, this);
    rateChart = new LumboChart("Sedimentation Rate", "Sedimentation rate", 200, this);
    dataChart->setObjectName("dataChart");
    dataTargetChart->setObjectName("dataTargetChart");
    rateChart->setObjectName("rateChart");
    layout->addWidget(dataChart, 168);
    layout->addWidget(dataTargetChart, 168);
    layout->addWidget(rateChart, 160);

    const QPen black(Qt::black, 1);
    const QPen red(Qt::red, 1);
    resampledCurve = dataChart->AddLineSeries(red, QCPScatterStyle(QCPScatterStyle::ssCross, 5));
    dataCurve = dataChart->AddLineSeries(black);
    targetCurve = dataTargetChart->AddLineSeries(black);
    QPen aligned(Qt::red, 1);
    aligned.setCapStyle(Qt::SquareCap);
    aligned.setJoinStyle(Qt::BevelJoin);
    dataOnTargetCurve = dataTargetChart->AddLineSeries(aligned, QCPScatterStyle(QCPScatterStyle::ssCross, 2));
    rateCurve = rateChart->AddLineSeries(black);

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    layout->addWidget(bar, 0);
    status_ = new StatusLine(bar);
    // The rate chart lies on the time axis of the chart above it: while it is
    // empty it shows that chart's span rather than an old one.
    rateChart->SetEmptyRangeSource(dataTargetChart);
    for (LumboChart* chart : {dataChart, dataTargetChart, rateChart}) status_->Follow(chart);
    AddPlotsLegends(*this);
}

void PlotsWindow::ShowPlots() {
    const bool companionActive = companion_ && companion_->isActiveWindow();
    show();
    raise();
    if (!companion_ || !companion_->isVisible()) return;
    if (frameGeometry().intersects(companion_->frameGeometry())) companion_->raise();
    // The keyboard stays where the user was working.
    if (companionActive) companion_->activateWindow();
}

}  // namespace lumbo

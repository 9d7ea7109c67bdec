/*
 * Builds the top-level plots window with three stacked charts, their curves and a status bar, and
 * links them to the rest of the program. The constructor creates every chart and curve, so BindTo
 * and Label can run at any time after it. BindTo registers each chart and curve under its id, and
 * ShowPlots brings the window up beside the companion that SetCompanion gave.
 */
#include "ui/plots_window.h"

#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/chart_labels.h"
#include "ui/lumbo_chart.h"
#include "ui/status_line.h"
#include "ui/view_bindings.h"

namespace lumbo {

PlotsWindow::PlotsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("PlotsWindow");
    setWindowTitle("Lumbo: Plots");
    resize(1044, 570);
    move(550, 111);
    // The window can be shown without taking focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 8, 18, 8);
    dataChart_ = new LumboChart("Data", "Data: Zoom and pan with mouth buttons", 200, this);
    dataTargetChart_ = new LumboChart("Data and Target", "Target", 200, this);
    rateChart_ = new LumboChart("Sedimentation Rate", "Sedimentation rate", 200, this);
    dataChart_->setObjectName("dataChart");
    dataTargetChart_->setObjectName("dataTargetChart");
    rateChart_->setObjectName("rateChart");
    // Stretch factors 168, 168 and 160 share the height between the charts. The status bar, added
    // at 0, keeps its own height.
    layout->addWidget(dataChart_, 168);
    layout->addWidget(dataTargetChart_, 168);
    layout->addWidget(rateChart_, 160);

    const QPen black(Qt::black, 1);
    const QPen red(Qt::red, 1);
    resampledCurve_ = dataChart_->AddLineSeries(red, QCPScatterStyle(QCPScatterStyle::ssCross, 5));
    dataCurve_ = dataChart_->AddLineSeries(black);
    targetCurve_ = dataTargetChart_->AddLineSeries(black);
    QPen aligned(Qt::red, 1);
    aligned.setCapStyle(Qt::SquareCap);
    aligned.setJoinStyle(Qt::BevelJoin);
    dataOnTargetCurve_ = dataTargetChart_->AddLineSeries(aligned, QCPScatterStyle(QCPScatterStyle::ssCross, 2));
    rateCurve_ = rateChart_->AddLineSeries(black);

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    layout->addWidget(bar, 0);
    status_ = new StatusLine(bar);
    // The rate chart lies on the time axis of the chart above it: while it is
    // empty it shows that chart's span rather than an old one.
    rateChart_->SetEmptyRangeSource(dataTargetChart_);
    // The status line follows all three charts, not only one.
    for (LumboChart* chart : {dataChart_, dataTargetChart_, rateChart_}) status_->Follow(chart);
    AddPlotsLegends(*dataChart_, dataCurve_, resampledCurve_, *dataTargetChart_, targetCurve_, dataOnTargetCurve_,
                    *rateChart_, rateCurve_);
}

void PlotsWindow::BindTo(ViewBindings& bind) {
    bind.Bind(ChartId::DataChart, dataChart_);
    bind.Bind(ChartId::DataTargetChart, dataTargetChart_);
    bind.Bind(ChartId::RateChart, rateChart_);
    bind.Bind(SeriesId::DataSeries, dataChart_, dataCurve_);
    bind.Bind(SeriesId::ResampledData, dataChart_, resampledCurve_);
    bind.Bind(SeriesId::TargetSeries, dataTargetChart_, targetCurve_);
    bind.Bind(SeriesId::DataOnTargetAxis, dataTargetChart_, dataOnTargetCurve_);
    bind.Bind(SeriesId::SedimentationRate, rateChart_, rateCurve_);
}

void PlotsWindow::Label(const AxisUnits& units) { LabelPlotsCharts(*dataChart_, *dataTargetChart_, *rateChart_, units); }

void PlotsWindow::ShowPlots() {
    // Taken before this window is shown and raised, so it records which window was active when the
    // call began.
    const bool companionActive = companion_ && companion_->isActiveWindow();
    show();
    raise();
    if (!companion_ || !companion_->isVisible()) return;
    // The companion is raised only when the two frames overlap. When they lie apart, the plots
    // window simply stays in front.
    if (frameGeometry().intersects(companion_->frameGeometry())) companion_->raise();
    // The keyboard stays where the user was working.
    if (companionActive) companion_->activateWindow();
}

}  // namespace lumbo

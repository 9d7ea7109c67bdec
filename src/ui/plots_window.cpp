#include "ui/plots_window.h"

#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/chart_labels.h"
#include "ui/lumbo_chart.h"
#include "ui/status_line.h"

namespace lumbo {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form2");
    setWindowTitle("Lumbo: Plots");
    resize(1044, 570);
    move(550, 111);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 8, 18, 8);
    Chart1 = new LumboChart("Data", "Data: Zoom and pan with mouth buttons", 200, this);
    Chart2 = new LumboChart("Data and Target", "Target", 200, this);
    Chart3 = new LumboChart("Sedimentation Rate", "Sedimentation rate", 200, this);
    Chart1->setObjectName("Chart1");
    Chart2->setObjectName("Chart2");
    Chart3->setObjectName("Chart3");
    layout->addWidget(Chart1, 168);
    layout->addWidget(Chart2, 168);
    layout->addWidget(Chart3, 160);

    const QPen black(Qt::black, 1);
    const QPen red(Qt::red, 1);
    Chart1LineSeries2 = Chart1->AddLineSeries(red, QCPScatterStyle(QCPScatterStyle::ssCross, 5));
    Chart1LineSeries1 = Chart1->AddLineSeries(black);
    Chart2LineSeries1 = Chart2->AddLineSeries(black);
    QPen aligned(Qt::red, 1);
    aligned.setCapStyle(Qt::SquareCap);
    aligned.setJoinStyle(Qt::BevelJoin);
    Chart2LineSeries2 = Chart2->AddLineSeries(aligned, QCPScatterStyle(QCPScatterStyle::ssCross, 2));
    Chart3LineSeries1 = Chart3->AddLineSeries(black);

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    layout->addWidget(bar, 0);
    status_ = new StatusLine(bar);
    // The rate chart lies on the time axis of the chart above it: while it is
    // empty it shows that chart's span rather than an old one.
    Chart3->SetEmptyRangeSource(Chart2);
    for (LumboChart* chart : {Chart1, Chart2, Chart3}) status_->Follow(chart);
    AddPlotsLegends(*this);
}

void TForm2::ShowPlots() {
    const bool companionActive = companion_ && companion_->isActiveWindow();
    show();
    raise();
    if (!companion_ || !companion_->isVisible()) return;
    if (frameGeometry().intersects(companion_->frameGeometry())) companion_->raise();
    // The keyboard stays where the user was working.
    if (companionActive) companion_->activateWindow();
}

}  // namespace lumbo

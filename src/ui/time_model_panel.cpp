/*
 * Builds the main window's right-hand column and wires it to the engine. The labels, buttons,
 * time-model chart and its two series are registered with the engine view's bindings, while button
 * clicks run this panel's command methods through the main window's Guarded wrapper. AddTo adds
 * menu actions for the same buttons. Sync rebuilds the warning line from the working state's tie
 * points. The navigation commands move to another sub-model and then redraw the rate chart.
 */
#include "ui/time_model_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/age_order.h"
#include "core/navigation.h"
#include "core/tie_range.h"
#include "ui/button_action.h"
#include "ui/form_widgets.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/qt_view.h"
#include "ui/record_zoom.h"
#include "ui/shown_model.h"

namespace lumbo {

TimeModelPanel::TimeModelPanel(MainWindow& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName("TimeModelPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* counter = new QHBoxLayout;
    // Both labels start as "1" until the engine view they are bound to below writes them.
    number_ = MakeLabel("subModelLabel", "1", this);
    count_ = MakeLabel("subModelCountLabel", "1", this);
    counter->addWidget(MakeLabel("subModelWordLabel", "Sub-model", this));
    counter->addWidget(number_);
    counter->addWidget(MakeLabel("ofLabel", "of", this));
    counter->addWidget(count_);
    counter->addStretch(1);
    layout->addLayout(counter);
    ageOrder_ = MakeLabel("ageOrderWarning", "", this);
    ageOrder_->setWordWrap(true);
    ageOrder_->setStyleSheet("color: #b00000;");
    // Hidden until Sync finds something to warn about.
    ageOrder_->hide();
    layout->addWidget(ageOrder_);

    // Two rows: in one the four buttons made the column wider than its chart
    // and took the room the pages need on a small screen.
    auto* nav = new QGridLayout;
    previous_ = MakeButton("previousButton", "<<Previous", this);
    next_ = MakeButton("nextButton", "Next>>", this);
    fullExtent_ = MakeButton("fullExtentButton", "Show Full Extent", this);
    zoomToRecord_ = MakeButton("zoomToRecordButton", "Zoom to record", this);
    zoomToRecord_->setToolTip("The time-model chart and the plots over the record itself: the data's depths and "
                              "the ages the time model gives them");
    previous_->setEnabled(false);
    next_->setEnabled(false);
    nav->addWidget(previous_, 0, 0);
    nav->addWidget(next_, 0, 1);
    nav->addWidget(fullExtent_, 1, 0);
    nav->addWidget(zoomToRecord_, 1, 1);
    // Column 2 takes the spare width, so the two button columns stay at their natural size on the
    // left.
    nav->setColumnStretch(2, 1);
    layout->addLayout(nav);

    chart_ = new LumboChart("", "Time model", 100, this);
    chart_->setObjectName("timeModelChart");
    chart_->setMinimumSize(344, 328);
    // Tie points are drawn as a red line with 5-pixel squares; the age-depth series uses a width-0
    // cosmetic pen, one pixel wide at any scale.
    tiePoints_ = chart_->AddLineSeries(QPen(Qt::red, 1), QCPScatterStyle(QCPScatterStyle::ssSquare, 5));
    QPen thin(Qt::black, 0);
    ageDepth_ = chart_->AddLineSeries(thin);
    layout->addWidget(chart_, 1);

    ViewBindings& bind = main_.EngineView().Bindings();
    bind.Bind(Control::SubModelNumber, number_);
    bind.Bind(Control::SubModelCount, count_);
    bind.Bind(Control::PreviousButton, previous_);
    bind.Bind(Control::NextButton, next_);
    bind.Bind(ChartId::TimeModelChart, chart_);
    bind.Bind(SeriesId::AgeDepthPoints, chart_, ageDepth_);
    bind.Bind(SeriesId::SubModelTiePoints, chart_, tiePoints_);

    auto on = [this](QPushButton* b, void (TimeModelPanel::*command)()) {
        // Each click runs its command inside main_.Guarded, so all four buttons go through the
        // main window's handling around commands.
        connect(b, &QPushButton::clicked, this, [this, command] { main_.Guarded([this, command] { (this->*command)(); }); });
    };
    on(previous_, &TimeModelPanel::PreviousClicked);
    on(next_, &TimeModelPanel::NextClicked);
    on(fullExtent_, &TimeModelPanel::FullExtentClicked);
    on(zoomToRecord_, &TimeModelPanel::ZoomToRecordClicked);
}

void TimeModelPanel::AddTo(QMenu* alignment) {
    PreviousAction = ActionPressing(alignment, "&Previous sub-model", previous_, {QKeySequence(Qt::Key_PageUp)});
    NextAction = ActionPressing(alignment, "&Next sub-model", next_, {QKeySequence(Qt::Key_PageDown)});
    FullExtentAction = ActionPressing(alignment, "Show &full extent", fullExtent_);
    ZoomToRecordAction =
        ActionPressing(alignment, "&Zoom to record", zoomToRecord_, {QKeySequence(Qt::CTRL | Qt::Key_0)});
}

void TimeModelPanel::Sync() {
    const WorkingState& state = main_.State();
    // Two independent checks: an empty string means no warning, and both warnings may show, one
    // per line.
    const QString warning = QString::fromStdString(DecreasingAgesWarning(state.tieDepths, state.tieTimes));
    const QString outside = QString::fromStdString(TiePointsOutsideWarning(state));
    QStringList lines;
    if (!warning.isEmpty()) lines << warning + ": no sub-model between them can be aligned.";
    if (!outside.isEmpty()) lines << outside + ".";
    ageOrder_->setText(lines.join("\n"));
    ageOrder_->setVisible(!lines.isEmpty());
}

// Empty while the warning is hidden, so a caller sees text only when a warning is on screen.
QString TimeModelPanel::AgeOrderWarning() const { return ageOrder_->isHidden() ? QString() : ageOrder_->text(); }

// The rate chart shows the sub-model moved to, as its ages stand.
void TimeModelPanel::PreviousClicked() {
    // The rate chart is redrawn only when PreviousSubModel reports that it moved.
    if (PreviousSubModel(main_.State(), main_.EngineView())) ShowSubModelRate(main_.State(), main_.EngineView());
}

void TimeModelPanel::NextClicked() {
    if (NextSubModel(main_.State(), main_.EngineView())) ShowSubModelRate(main_.State(), main_.EngineView());
}

void TimeModelPanel::ZoomToRecordClicked() { ZoomToRecord(main_); }

void TimeModelPanel::FullExtentClicked() {
    const WorkingState& state = main_.State();
    // Data, target and time model must all be loaded, since the ranges below come from the data's
    // and the target's first and last values.
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    QtView& view = main_.EngineView();
    // Front and back bound each range, and the rate chart gets the same time span as the
    // data-target chart.
    view.FixRange(ChartId::DataChart, state.dataDepths.front(), state.dataDepths.back());
    view.FixRange(ChartId::DataTargetChart, state.targetTimes.front(), state.targetTimes.back());
    view.FixRange(ChartId::RateChart, state.targetTimes.front(), state.targetTimes.back());
}

}  // namespace lumbo

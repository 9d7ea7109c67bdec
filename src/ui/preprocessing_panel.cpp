/*
 * Builds the "Pre-Process Data and Target" group box: the resampling interval, a Data/Target
 * selector beside the invert button from the quality tools, trend removal, and a framed Taner
 * filter with low and high frequencies and a roll. Every field is bound to an engine control, so
 * the preprocessing functions read the values through the engine view rather than from these
 * widgets. The three handlers each pass the main window's state and engine view to a preprocessing
 * function, wrapped in the window's Guarded.
 */
#include "ui/preprocessing_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "prep/preprocessing.h"
#include "ui/form_widgets.h"
#include "ui/main_window.h"
#include "ui/qt_view.h"
#include "ui/quality_tools.h"

namespace lumbo {

PreprocessingPanel::PreprocessingPanel(MainWindow& main, QWidget* parent)
    : QGroupBox("Pre-Process Data and Target", parent), main_(main) {
    setObjectName("preprocessingGroup");
    auto* g = new QGridLayout(this);
    interval_ = MakeEdit("intervalEdit", "0.01", this);
    g->addWidget(MakeLabel("intervalLabel", "Data resampling interval", this), 0, 0);
    g->addWidget(interval_, 0, 1);
    g->setColumnStretch(2, 1);
    seriesChoice_ = new QComboBox(this);
    seriesChoice_->setObjectName("seriesChoiceBox");
    seriesChoice_->addItems({"Data", "Target"});
    seriesChoice_->setCurrentIndex(0);
    g->addWidget(seriesChoice_, 1, 0);
    // The invert button is made by the quality tools but placed here, so main_.Quality() must
    // already exist when this panel is built.
    g->addWidget(main_.Quality().BuildInvertButton(this), 1, 1);
    detrend_ = new QCheckBox("Remove Linear Trend", this);
    detrend_->setObjectName("detrendBox");
    g->addWidget(detrend_, 2, 0, 1, 2);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* p = new QGridLayout(panel);
    taner_ = new QCheckBox("Taner Filter", panel);
    taner_->setObjectName("tanerBox");
    filterLow_ = MakeEdit("filterLowEdit", "0", panel);
    filterHigh_ = MakeEdit("filterHighEdit", "0.5", panel);
    filterHigh_->setToolTip("Nyquist freq. at the beginning");
    filterRoll_ = MakeEdit("filterRollEdit", "10", panel);
    p->addWidget(taner_, 0, 0, 1, 3);
    p->addWidget(Labeled(new QLabel("LF", panel), filterLow_, panel), 1, 0);
    p->addWidget(Labeled(new QLabel("HF", panel), filterHigh_, panel), 1, 1);
    auto* roll = new QWidget(panel);
    auto* rollLayout = new QHBoxLayout(roll);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->addWidget(MakeLabel("rollPowerLabel", "10**", roll), 0, Qt::AlignBottom);
    rollLayout->addWidget(Labeled(new QLabel("Roll", roll), filterRoll_, roll));
    p->addWidget(roll, 1, 2);
    g->addWidget(panel, 3, 0, 1, 2);

    process_ = MakeButton("processButton", "Process", this);
    backToOriginal_ = MakeButton("backToOriginalButton", "BackToOriginal", this);
    g->addWidget(process_, 4, 0);
    g->addWidget(backToOriginal_, 4, 1);

    // These bindings are how Process, BackToOriginal and SelectSeries see the typed values; a
    // widget left unbound here would not reach them.
    ViewBindings& bind = main_.EngineView().Bindings();
    bind.Bind(Control::DataInterval, interval_);
    bind.Bind(Control::FilterLow, filterLow_);
    bind.Bind(Control::FilterHigh, filterHigh_);
    bind.Bind(Control::FilterRoll, filterRoll_);
    bind.Bind(Control::RemoveTrend, detrend_);
    bind.Bind(Control::TanerFilter, taner_);
    bind.Bind(Control::SeriesChoice, seriesChoice_);

    connect(process_, &QPushButton::clicked, this, [this] { main_.Guarded([this] { ProcessClicked(); }); });
    connect(backToOriginal_, &QPushButton::clicked, this,
            [this] { main_.Guarded([this] { BackToOriginalClicked(); }); });
    // activated fires only on a user's choice, not on setCurrentIndex from code, so setting the
    // selector programmatically does not switch series.
    connect(seriesChoice_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { main_.Guarded([this, i] { SeriesChoiceSelected(i); }); });
}

void PreprocessingPanel::ProcessClicked() { Process(main_.State(), main_.EngineView()); }

void PreprocessingPanel::BackToOriginalClicked() { BackToOriginal(main_.State(), main_.EngineView()); }

void PreprocessingPanel::SeriesChoiceSelected(int index) {
    (void)index;  // the selector itself tells the chosen series
    SelectSeries(main_.State(), main_.EngineView());
    // Repaints at once, so the newly chosen series shows without waiting for a later update.
    main_.repaint();
}

// The raw text, not parsed or checked here.
QString PreprocessingPanel::IntervalText() const { return interval_->text(); }

QString PreprocessingPanel::ChosenSeries() const { return seriesChoice_->currentText(); }

}  // namespace lumbo

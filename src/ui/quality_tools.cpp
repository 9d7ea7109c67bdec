/*
 * Builds the "DTW" page's quality commands (rates from tie points, the leave-one-out check, the
 * sweep and the posterior button) and the Invert button, and keeps them in step with the working
 * state through Sync. BuildDtwCommands must run before Attach and Sync, which use its buttons. A
 * fingerprint of the loaded series, the tie points and the typed resampling interval identifies
 * the model. The sweep's dialog is reused, and its settings applied and its band drawn, only while
 * that fingerprint still matches sweepModel_. Sync clears a band whose model has changed. While a
 * sweep runs, sweepLock_ holds the main window's commands until the sweep is done.
 */
#include "ui/quality_tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "core/fingerprint.h"
#include "core/numbers.h"
#include "prep/preprocessing.h"
#include "quality/quality_report.h"
#include "quality/rate_band.h"
#include "quality/sweep_records.h"
#include "ui/button_action.h"
#include "ui/check_dialog.h"
#include "ui/file_dialogs.h"
#include "ui/job_snapshot.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/whole_core_window.h"
#include "ui/posterior_tools.h"
#include "ui/qt_view.h"
#include "ui/run_diagnostics_panel.h"
#include "ui/spread_band.h"
#include "ui/status_line.h"
#include "ui/sweep_dialog.h"
#include "ui/tie_point_editor.h"
#include "ui/time_model_panel.h"
#include "ui/preprocessing_panel.h"

namespace lumbo {
namespace {

QPushButton* Command(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

QString Figure(double value) { return QString::fromStdString(FormatGeneral(value)); }

// The sweep's dialog right of the main window (over the plots window) when
// the screen leaves it a useful width there, so that it does not cover the
// time-model chart and its band; otherwise where the system puts it.
void PlaceBeside(QWidget& dialog, const QWidget& main) {
    // Example: a screen spanning 0 to 1919 with the main window's right edge at 1279 leaves 640,
    // which is at least 480. The dialog is then at most 640 wide, placed at x 1280, and its top is
    // pulled up from the window's top only as far as its bottom needs. With the screen's bottom at
    // 1079, a height of 900 and a window top of 300, y = max(0, min(300, 179)) = 179.
    const QScreen* screen = main.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect frame = main.frameGeometry();
    const int width = room.right() - frame.right();
    if (width < 480) return;
    dialog.resize(std::min(dialog.width(), width), std::min(dialog.height(), room.height()));
    dialog.move(frame.right() + 1, std::max(room.top(), std::min(frame.top(), room.bottom() - dialog.height())));
}

}  // namespace

QualityTools::QualityTools(MainWindow& main)
    : main_(main), posterior_(std::make_unique<PosteriorTools>(main, [this] { return ModelFingerprint(); })) {
    askRateBand = [this](const RateBandChoice& last, int current, int count) {
        return AskRateBand(&main_, last, current, count);
    };
}

QualityTools::~QualityTools() = default;

QWidget* QualityTools::BuildDtwCommands(QWidget* page) {
    auto* row = new QWidget(page);
    // Two rows of two: in one row they were wider than the page beside the
    // time model on a 1366 x 768 screen, and cut "Posterior..." off.
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    rateBandButton_ = Command("RateBandButton", "Rates from tie points...",
                             "Min and Max Sed. Rate as multiples of the mean rate between the tie points, "
                             "for this sub-model or all of them",
                             row);
    checkButton_ = Command("CheckButton", "Check settings...",
                          "Leave-one-out check of the settings above: drop each interior tie point in turn and "
                          "compare the age given there with its own, and with linear interpolation",
                          row);
    sweepButton_ = Command("SweepButton", "Sweep...",
                          "Align the whole model with every setting of a grid, judge each by the leave-one-out "
                          "check, and recommend ages",
                          row);
    layout->addWidget(rateBandButton_, 0, 0);
    layout->addWidget(checkButton_, 0, 1);
    layout->addWidget(sweepButton_, 1, 0);
    layout->addWidget(posterior_->BuildButton(row), 1, 1);
    // The empty third column takes the spare width, so the buttons stay packed at the left.
    layout->setColumnStretch(2, 1);
    // Wraps each button's command, given as a member-function pointer, in main_.Guarded.
    auto on = [this](QPushButton* b, void (QualityTools::*command)()) {
        connect(b, &QPushButton::clicked, this, [this, command] { main_.Guarded([this, command] { (this->*command)(); }); });
    };
    on(rateBandButton_, &QualityTools::RateBandClick);
    on(checkButton_, &QualityTools::CheckClick);
    on(sweepButton_, &QualityTools::SweepClick);
    return row;
}

RunDiagnosticsPanel* QualityTools::BuildDiagnosticsPanel(QWidget* page) {
    panel_ = new RunDiagnosticsPanel(page);
    return panel_;
}

QPushButton* QualityTools::BuildInvertButton(QWidget* group) {
    invertButton_ = Command("InvertButton", "Invert",
                           "Flip the sign of the chosen series (a proxy that falls when the target rises); "
                           "BackToOriginal undoes it",
                           group);
    connect(invertButton_, &QPushButton::clicked, this, [this] { main_.Guarded([this] { InvertClick(); }); });
    return invertButton_;
}

void QualityTools::Attach(QMenu* alignment) {
    // The band is drawn on the time-model chart, which must exist by the time Attach runs.
    band_ = std::make_unique<SpreadBand>(*main_.TimeModel().Chart());
    alignment->addSeparator();
    ActionPressing(alignment, "Rates from &tie points...", rateBandButton_);
    ActionPressing(alignment, "&Check settings...", checkButton_);
    ActionPressing(alignment, "S&weep...", sweepButton_);
    posterior_->Attach(alignment);
}

void QualityTools::RunEnded(bool completed) {
    // Only a run that completed updates the diagnostics panel.
    if (completed && panel_) panel_->RunCompleted(main_.State());
}

uint64_t QualityTools::ModelFingerprint() const {
    const WorkingState& state = main_.State();
    Fingerprint fingerprint;
    for (const auto* values : {&state.dataDepths, &state.dataValues, &state.targetTimes, &state.targetValues,
                               &state.tieDepths, &state.tieTimes}) {
        // Only the series, the tie points and the interval text enter the fingerprint, so editing
        // rates or the cost method leaves a sweep valid. The interval is taken as typed, one
        // UTF-16 unit at a time, so "1" and "1.0" count as different models.
        fingerprint.Add(*values);
    }
    for (QChar c : main_.Preprocessing().IntervalText()) fingerprint.Add(c.unicode());
    return fingerprint.Value();
}

void QualityTools::Sync() {
    const WorkingState& state = main_.State();
    if (panel_) panel_->ShowCurrent(state);
    if (band_ && band_->Shown() && ModelFingerprint() != bandModel_) band_->Clear();
    // The leave-one-out check needs at least three tie points, so that there is an interior one to
    // drop. Rates from tie points need only everything loaded.
    const bool checkable = state.AllLoaded() && state.tiePointCount >= 3;
    rateBandButton_->setEnabled(state.AllLoaded());
    checkButton_->setEnabled(checkable);
    sweepButton_->setEnabled(checkable);
    posterior_->Sync();
}

void QualityTools::RateBandClick() {
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    // One sub-model lies between each pair of neighbouring tie points: for example, 5 tie points
    // give 4 sub-models.
    const int count = state.tiePointCount - 1;
    const std::optional<RateBandChoice> choice = askRateBand(lastBand_, state.currentSubModel, count);
    if (!choice) return;
    lastBand_ = *choice;
    SetRateBand(state, main_.EngineView(), RateBand{choice->lo, choice->hi, choice->wholeModel},
                choice->allSubModels ? 0 : state.currentSubModel);
    const SubModelSettings& current = state.subModelSettings[static_cast<size_t>(state.currentSubModel - 1)];
    // The first .arg fills %1 to %4, and the next two fill %5 and then %6 and %7. The rates are
    // read back from the stored record, so they show what SetRateBand actually set.
    main_.Status().Confirm(
        QString("Min/Max Sed. Rate = %1x and %2x the mean rate of %3, in %4: sub-model %5 now %6 to %7")
            .arg(Figure(choice->lo), Figure(choice->hi),
                 choice->wholeModel ? "the whole model" : "each sub-model's own tie points",
                 choice->allSubModels ? QString("all %1 sub-models").arg(count)
                                      : QString("sub-model %1").arg(state.currentSubModel))
            .arg(state.currentSubModel)
            .arg(Figure(current.minRate), Figure(current.maxRate)));
}

void QualityTools::InvertClick() {
    const QString series = main_.Preprocessing().ChosenSeries();
    // The confirmation appears only when InvertSeries returns true and a series is chosen.
    if (InvertSeries(main_.State(), main_.EngineView()) && !series.isEmpty()) {
        main_.Status().Confirm(series + " inverted (sign flipped, both series standardised again); "
                                        "BackToOriginal undoes it");
    }
}

void QualityTools::CheckClick() {
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    if (state.tiePointCount < 3) {
        main_.showMessage(QString("The leave-one-out check needs at least three tie points; the time model has %1")
                              .arg(state.tiePointCount));
        return;
    }
    // The settings typed on the "DTW" page, as the next run would take them.
    const QtView& view = main_.EngineView();
    // Read from the controls just as the next run would read them. The text names each typed value
    // for the check's window.
    const SettingsOverrides settings = SettingsOverrides::AllOf(ReadRunSettings(state, view));
    const auto Typed = [&view](Control control) { return QString::fromStdString(view.Text(control)); };
    const QString text =
        QString(
            "the settings of sub-model %1 on the \"DTW\" page: Min Sed. Rate %2, Max Sed. Rate %3, "
            "Window length %4, Cost method %5, Elasticity (dv/dt) %6, Allow Hiatuses %7; Data resampling "
            "interval %8")
            .arg(state.currentSubModel)
            .arg(Typed(Control::MinRate), Typed(Control::MaxRate), Typed(Control::WindowLength),
                 Typed(Control::CostMethod), Typed(Control::Elasticity),
                 view.Checked(Control::AllowHiatuses) ? "on" : "off", Typed(Control::DataInterval));
    // Any earlier check dialog is destroyed when check_ is replaced.
    check_ = std::make_unique<CheckDialog>(&main_, SnapshotForJob(state, main_.EngineView()), settings, text,
                                           main_.Units().target);
    // What the status bar said of an earlier sweep or check no longer holds.
    const int32_t checked = state.currentSubModel;
    main_.Status().ShowState(QString("Checking the settings of sub-model %1 (leave-one-out)...").arg(checked));
    connect(check_.get(), &CheckDialog::Done, this, [this, checked] {
        main_.Status().ShowState(
            (check_->Result().cancelled ? QString("Check of the settings of sub-model %1 cancelled")
                                        : QString("Settings of sub-model %1 checked (leave-one-out): see the check's "
                                                  "window"))
                .arg(checked));
    });
    check_->show();
    check_->Start();
}

void QualityTools::SweepClick() {
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    if (state.tiePointCount < 3) {
        main_.showMessage(QString("A sweep needs at least three tie points for its leave-one-out check; the time "
                                  "model has %1")
                              .arg(state.tiePointCount));
        return;
    }
    // The last sweep's dialog again while the model is the one it was made of
    // (or while it runs).
    const uint64_t model = ModelFingerprint();
    // A new dialog is made when there is none, or when an idle dialog was made for another model.
    // For example, after a tie-point edit the fingerprint differs and the old dialog and its
    // result are dropped. A running sweep's dialog is always shown again.
    if (!sweep_ || (!sweep_->Running() && sweepModel_ != model)) {
        ModelSnapshot snapshot = SnapshotForJob(state, main_.EngineView());
        // A "default" band stands for the time model's own default rates, and
        // linear ages for the tie points' own, whatever was run since.
        ResetToTimeModelLoad(snapshot.state);
        SweepDialogHooks hooks;
        hooks.saveFileName = [this](const QString& proposed, const std::string& role) {
            const QString name = main_.saveFileDialog(proposed);
            // An empty name means the save dialog was cancelled or the save refused.
            if (name.isEmpty() || main_.RefusedSave(name, role)) return QString();
            FileDialogs::Remember(name);
            return name;
        };
        hooks.guarded = [this](const std::function<void()>& command) { main_.Guarded(command); };
        hooks.confirm = [this](const QString& text) { main_.Status().Confirm(text); };
        hooks.apply = [this](size_t setting, bool all) { ApplySweepSetting(setting, all); };
        hooks.busy = [this] {
            // A non-empty text makes the dialog refuse to start; it is empty when no run is in
            // progress.
            return main_.RunInProgress() ? QString("A run is in progress: run the sweep once it has ended.")
                                         : QString();
        };
        sweep_ = std::make_unique<SweepDialog>(&main_, std::move(snapshot), main_.Units().target, std::move(hooks));
        sweepModel_ = model;
        // Placed only when created: a reused dialog keeps where the user left it.
        PlaceBeside(*sweep_, main_);
        // Undo and Redo where the settings are applied, too.
        sweep_->addAction(main_.TiePointMode().UndoAction);
        sweep_->addAction(main_.TiePointMode().RedoAction);
        // While the sweep runs the main window's commands wait, as they did
        // while the dialog held the program; its charts and pages stay free.
        connect(sweep_.get(), &SweepDialog::Started, this, [this] { sweepLock_.Lock(main_, {}); });
        connect(sweep_.get(), &SweepDialog::Done, this, [this] {
            // Done releases the lock, draws the band and refreshes which commands are enabled.
            sweepLock_.Unlock();
            ShowBand();
            main_.UpdateCommandStates();
        });
    }
    sweep_->show();
    sweep_->raise();
}

bool QualityTools::SweepRunning() const { return sweep_ && sweep_->Running(); }

void QualityTools::ApplySweepSetting(size_t index, bool allSubModels) {
    WorkingState& state = main_.State();
    if (main_.RunInProgress()) {
        main_.showMessage("A run is in progress: apply the settings once it has ended.");
        return;
    }
    // A stale index, or no result, returns silently.
    if (!sweep_ || !sweep_->HasResult() || index >= sweep_->Result().settings.size()) return;
    if (state.externalRun) {
        // As tie-point edits: no undo history while an outside driver owns the model.
        main_.showMessage("Started by an outside driver, the program applies no sweep settings: type them on the "
                          "\"DTW\" page");
        return;
    }
    // Settings are applied only to the model they were swept on.
    if (!state.AllLoaded() || sweepModel_ != ModelFingerprint()) {
        main_.showMessage("The data, the target or the tie points have changed since the sweep: its settings "
                          "belong to the model it was run on. Run the sweep again to apply them.");
        return;
    }
    const SettingsOverrides& setting = sweep_->Result().settings[index].settings;
    const std::vector<SubModelSettings> records = SweepSettingRecords(sweep_->Snapshot(), setting);
    std::vector<SubModelSettings> next = state.subModelSettings;
    // currentSubModel counts from 1. With a single sub-model chosen, only its entry is replaced,
    // and only when it lies inside both lists.
    const size_t current = static_cast<size_t>(state.currentSubModel - 1);
    if (allSubModels) next = records;
    else if (current < next.size() && current < records.size()) next[current] = records[current];
    const std::string label = allSubModels ? "apply sweep settings to all sub-models"
                                           : "apply sweep settings to sub-model " + std::to_string(state.currentSubModel);
    // Settings are numbered from 1 for the user: index 0 shows as "Setting #1".
    const QString which = QString("Setting #%1 (%2)")
                              .arg(index + 1)
                              .arg(QString::fromStdString(SweepSettingLabel(setting)));
    const QString where = allSubModels ? QString("all %1 sub-models").arg(next.size())
                                       : QString("sub-model %1").arg(state.currentSubModel);
    if (!main_.TiePointMode().ApplySettings(next, label)) {
        // When ApplySettings changes nothing and the records are already equal, the user is told
        // so; any other refusal passes without a status line.
        if (next == state.subModelSettings) {
            main_.Status().Confirm(which + ": the stored settings of " + where + " are already these");
        }
        return;
    }
    // Results already aligned stay as they are (their ages still stand for
    // the settings they were run with) until the sub-models are run again.
    main_.Status().Confirm(which + " applied to " + where +
                           "; sub-models aligned before keep their ages until run again (Undo undoes it)");
}

void QualityTools::ShowBand() {
    if (!sweep_) return;
    // A cancelled sweep is reported even if its model has since changed; only a finished one draws
    // a band.
    if (sweep_->Result().cancelled) {
        // What an earlier sweep said no longer stands for the last one.
        main_.Status().ShowState(QString("Sweep cancelled: %1 settings finished, no recommendation")
                                     .arg(sweep_->Result().settings.size()));
        return;
    }
    if (!sweep_->HasResult()) return;
    // A sweep of a model that is no longer loaded draws nothing.
    if (sweepModel_ != ModelFingerprint()) return;
    band_->Show(sweep_->Spread());
    // Records which model the band belongs to, so that Sync clears it once the fingerprint
    // changes.
    bandModel_ = sweepModel_;
    main_.WholeCore().Sync();  // its age-depth chart shows the band too
    // The status line is written only when the spread covers at least one setting.
    if (sweep_->Spread().settings > 0) {
        main_.Status().ShowState(
            QString("Sweep done: sensitivity band over %1 settings").arg(sweep_->Spread().settings));
    }
}

}  // namespace lumbo

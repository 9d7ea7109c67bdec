/*
 * Drives alignment runs from the windows. "Run" and "Align all" first validate on the interface
 * thread and check the memory outlook. `Start` then locks the commands, sets `running_`, begins
 * the queued view and hands the work to the background job's thread. The work fills `report_`,
 * `allReport_` and `records_`, which are read only in `Ended`. `Ended` is connected to the job's
 * `Finished`; it unlocks, refreshes the windows and emits `Finished`. "Stop" and closing during a
 * run only request a stop, and closing completes in `Ended`.
 */
#include "ui/run_controller.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <exception>
#include <new>
#include <optional>
#include <system_error>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/tie_range.h"
#include "core/time_model.h"
#include "io/driver_files.h"
#include "quality/run_from_controls.h"
#include "quality/run_memory_outlook.h"
#include "ui/align_all_summary.h"
#include "ui/button_action.h"
#include "ui/data_loading.h"
#include "ui/form_widgets.h"
#include "ui/main_window.h"
#include "ui/matrix_charts.h"
#include "ui/plots_window.h"
#include "ui/project_commands.h"
#include "ui/qt_view.h"
#include "ui/quality_tools.h"
#include "ui/queued_view.h"
#include "ui/settings_panel.h"
#include "ui/status_line.h"

namespace lumbo {

RunController::RunController(MainWindow& main) : QObject(nullptr), main_(main) {
    // The progress callback can fire before the progress bar is built, hence the null check; an
    // empty text hides the bar's label.
    queued_ = std::make_unique<QueuedView>(main_.EngineView(), [this](const QueuedView::Progress& p) {
        if (!progress_) return;
        progress_->setRange(p.minimum, p.maximum);
        progress_->setValue(p.value);
        progress_->setTextVisible(!p.text.isEmpty());
        if (!p.text.isEmpty()) progress_->setFormat(p.text);
    });
    // `Ended` is reached only through this connection, and it is the one place the job's results
    // are read.
    connect(&job_, &BackgroundJob::Finished, this, &RunController::Ended);
}

RunController::~RunController() {
    // Closing with a run under way: it stops at its next row, and waits for
    // the windows no longer.
    queued_->RequestStop();
    queued_->Abandon();
}

QPushButton* RunController::BuildRunButton(QWidget* parent) {
    run_ = MakeButton("runButton", "Run", parent);
    // `RunClicked` rethrows settings errors, and `Start` throws when the job cannot start, so both
    // pass through `main_.Guarded`.
    connect(run_, &QPushButton::clicked, this, [this] { main_.Guarded([this] { RunClicked(); }); });
    return run_;
}

QPushButton* RunController::BuildStopButton(QWidget* parent) {
    stop_ = MakeButton("stopButton", "Stop", parent);
    // Not a command that refreshes the windows: the run owns the working state.
    connect(stop_, &QPushButton::clicked, this, [this] { StopClicked(); });
    return stop_;
}

QProgressBar* RunController::BuildProgressBar(QWidget* parent) {
    progress_ = new QProgressBar(parent);
    progress_->setObjectName("progressBar");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    // The bar is also bound in the engine view's bindings, besides being driven by the queued
    // view.
    main_.EngineView().Bindings().BindProgress(progress_);
    return progress_;
}

QLabel* RunController::BuildRunInfo(QWidget* parent) {
    runInfo_ = MakeLabel("runInfoLabel", "Time elapsed", parent);
    main_.EngineView().Bindings().Bind(Control::RunInfo, runInfo_);
    return runInfo_;
}

void RunController::AddTo(QMenu* alignment, QToolBar* toolBar) {
    RunAction = ActionPressing(alignment, "&Run", run_, {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)});
    AlignAllAction = alignment->addAction("Align &all sub-models");
    AlignAllAction->setObjectName("alignAllAction");
    AlignAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    AlignAllAction->setToolTip("Align every sub-model in turn, each with its own stored settings, then show a "
                               "summary");
    connect(AlignAllAction, &QAction::triggered, this, [this] { main_.Guarded([this] { AlignAllClicked(); }); });
    toolBar->addAction(AlignAllAction);
    StopAction = ActionPressing(alignment, "&Stop", stop_, {QKeySequence(Qt::Key_Escape)});
    // The menu bar is locked during a run; the window's own copy of the
    // shortcut still reaches "Stop".
    main_.addAction(StopAction);
}

void RunController::Sync() {
    // During a run the enabled states belong to `lock_` and `Start`, so they are left alone here.
    if (running_) return;
    const bool loaded = main_.State().AllLoaded();
    run_->setEnabled(loaded);
    if (AlignAllAction) AlignAllAction->setEnabled(loaded);
}

void RunController::SetPaced(bool paced) { queued_->SetPaced(paced); }

// The order matters: loaded check, out-of-range check, settings and grid, memory question, and
// only then `Start`. Each refusal returns before anything is locked.
void RunController::RunClicked() {
    if (running_) return;
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        // A refusal updates quality and matrices the same way a failed run does.
        AfterRun(false);
        if (!main_.Matrices().Showing()) main_.Status().ShowState("Run refused");
        main_.Plots().ShowPlots();
        return;
    }
    // A sub-model reaching past the data or the target is left unaligned.
    const std::string reason = SubModelOutsideReason(state, state.currentSubModel);
    if (!reason.empty()) {
        const QString outside = QString("Sub-model %1 not aligned: %2")
                                    .arg(state.currentSubModel)
                                    .arg(QString::fromStdString(reason));
        main_.showMessage(outside);
        AfterRun(false);
        main_.Status().ShowState(outside);
        main_.Plots().ShowPlots();
        return;
    }
    // Read once, before anything changes: a text that is no number, or an
    // interval that gives the sub-model no grid, ends the command here.
    RunSettings settings;
    try {
        settings = main_.Settings().Read();
        PlanSubModelGrid(state, main_.EngineView(), state.currentSubModel);
    } catch (...) {
        AfterRun(false);
        main_.Status().ShowState("The run ended with an error");
        // The status is set before rethrowing, so the command wrapper reports the error text on
        // top of it.
        throw;
    }
    // Declining the memory question returns with nothing started; `MayRunThatLarge` has already
    // set the status.
    if (!MayRunThatLarge({OutlookRunMemory(state, settings, state.currentSubModel)})) return;
    // `settings` is captured by value and `state` by reference, so the job thread writes the
    // working state and `report_`.
    Start(Kind::Run, [this, &state, settings] { report_ = RunAlignment(state, settings, *queued_); });
}

void RunController::AlignAllClicked() {
    if (running_) return;
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    // Each sub-model as its run will take it: its stored record, the interval
    // typed (one that cannot be read is left to the runs to refuse).
    const std::optional<long double> interval = ParseDecimal(main_.EngineView().Text(Control::DataInterval));
    std::vector<RunMemoryOutlook> outlooks;
    // Sub-model k lies between tie points k-1 and k, so its stored settings sit at index k-1.
    for (int32_t k = 1; interval && *interval > 0 && k < state.tiePointCount; ++k) {
        // The run skips the same sub-models through `hooks.skip`, so they are left out of the
        // memory outlook.
        if (!SubModelOutsideReason(state, k).empty()) continue;
        outlooks.push_back(
            OutlookRunMemory(state, SettingsFromRecord(state.subModelSettings[static_cast<size_t>(k - 1)], *interval), k));
    }
    if (!MayRunThatLarge(outlooks)) return;
    Start(Kind::AlignAll, [this, &state] {
        AlignAllHooks hooks;
        // Each sub-model gets part k-1 of `count` of the progress bar.
        hooks.starting = [this](int32_t k, int32_t count) { queued_->SetProgressPart(k - 1, count); };
        hooks.skip = [&state](int32_t k) { return SubModelOutsideReason(state, k); };
        // This hook runs on the job thread; `records_` is handed to the diagnostics panel in
        // `Ended`, on the interface thread.
        hooks.ended = [this](const SubModelOutcome& outcome, const WorkingState& s) {
            if (outcome.outcome == RunOutcome::Completed) {
                records_.push_back(RunDiagnosticsPanel::Describe(s, outcome.diagnostics));
            }
        };
        allReport_ = AlignAllSubModels(state, *queued_, hooks);
    });
}

// For example, with three outlooks of which two exceed the machine, the larger of those two is
// described and "1 more sub-model(s)" is added.
bool RunController::MayRunThatLarge(const std::vector<RunMemoryOutlook>& outlooks) {
    const RunMemoryOutlook* largest = nullptr;
    for (const RunMemoryOutlook& o : outlooks) {
        if (o.ExceedsMachine() && (!largest || o.wholeBytes > largest->wholeBytes)) largest = &o;
    }
    if (!largest) return true;
    int32_t more = 0;
    // The comparison by address keeps the largest itself out of the count.
    for (const RunMemoryOutlook& o : outlooks) more += o.ExceedsMachine() && &o != largest ? 1 : 0;
    QString question = QString::fromStdString(DescribeOutlook(*largest));
    if (more > 0) question += QString("\n%1 more sub-model(s) need more than this machine has as well.").arg(more);
    question += "\nStart anyway? (\"Stop\" ends it within a second.)";
    if (main_.askLargeRun(question)) return true;
    main_.Status().ShowState("Run not started: more memory than this machine has");
    return false;
}

void RunController::StopClicked() {
    // Only requests the stop; the run ends at its next row and `Ended` does the rest.
    if (running_) queued_->RequestStop();
}

void RunController::CloseWhenStopped() {
    // `Ended` reads the flag once the run has ended and closes the window then.
    closeWhenStopped_ = true;
    StopClicked();
}

void RunController::Start(Kind kind, std::function<void()> work) {
    kind_ = kind;
    // The reports are cleared first so that `Ended` never sees results from an earlier run.
    report_ = RunReport();
    allReport_ = AlignAllReport();
    records_.clear();
    // Nothing reads the cells the run is about to write.
    main_.Matrices().RunStarting();
    // Every command is locked except `stop_`.
    lock_.Lock(main_, {stop_});
    if (AlignAllAction) AlignAllAction->setEnabled(false);
    progress_->setTextVisible(false);
    running_ = true;
    queued_->Begin(main_.State());
    // The elapsed seconds shown in the align-all summary are measured from here.
    clock_.start();
    std::string refused;
    try {
        // `Start` returns false while the previous run is still ending, and a `std::system_error`
        // thrown by it becomes the same refusal.
        if (!job_.Start([work = std::move(work)](const Progress&) { work(); })) refused = "the last run is still ending";
    } catch (const std::system_error& e) {
        refused = e.what();
    }
    // Undoes the running flag, the lock and the queued view before throwing, so the controller
    // stays idle and usable.
    if (!refused.empty()) {
        running_ = false;
        lock_.Unlock();
        queued_->Finish();
        throw LumboError("The run could not start: " + refused);
    }
}

// A non-empty `error` means the work itself failed on the job thread.
void RunController::Ended(const QString& error) {
    // Finishing the queued view first makes the job's drawing stop before the interface thread
    // reads the state.
    queued_->Finish();
    WorkingState& state = main_.State();
    QtView& view = main_.EngineView();
    QString failure = error;
    bool completed = false;
    if (failure.isEmpty()) {
        try {
            if (kind_ == Kind::Run) {
                ShowRefusal(state, view, report_);
                completed = report_.outcome == RunOutcome::Completed;
            } else {
                // An align-all counts as completed only when its last outcome completed; an empty
                // list does not.
                completed = !allReport_.outcomes.empty() && allReport_.outcomes.back().outcome == RunOutcome::Completed;
            }
            // An outside driver finds the parameter and result files of every
            // completed run (or whole-model alignment) beside the program.
            const bool aligned = kind_ == Kind::Run ? completed : allReport_.Aligned() > 0;
            if (aligned && state.externalRun) SaveDriverFiles(state);
        } catch (const std::bad_alloc&) {
            failure = "Out of memory";
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    // The lock is released and `running_` cleared before the windows refresh, so `Sync` no longer
    // returns early.
    lock_.Unlock();
    running_ = false;
    if (state.TimeModelLoaded()) ShowSubModelDisplay(state, view);

    if (!failure.isEmpty()) {
        AfterRun(false);
        main_.Status().ShowState("The run ended with an error");
        main_.ShowError(failure);
    } else if (kind_ == Kind::Run) {
        AfterRun(completed);
        if (report_.outcome == RunOutcome::Refused && !main_.Matrices().Showing()) {
            main_.Status().ShowState("Run refused");
        }
    } else {
        // The diagnostics gathered on the job thread move into the panel here; `Keep` replaces the
        // entry for the same tie points.
        for (RunDiagnosticsPanel::Record& record : records_) main_.Quality().Panel()->Keep(std::move(record));
        records_.clear();
        main_.Matrices().RunEnded(completed, main_.Loading().Sources().DataSetName());
        if (allReport_.Aligned() > 0) main_.Project().MarkUnsaved();
        // A finished align-all fills the bar, while a stopped one keeps the row it reached.
        if (!allReport_.stopped && progress_) progress_->setValue(progress_->maximum());
        // For example, 2.5e9 nanoseconds gives 2.5 seconds for the summary.
        const double seconds = clock_.nsecsElapsed() / 1e9;
        summary_ = std::make_unique<AlignAllSummaryDialog>(&main_, allReport_, seconds);
        // "Stopped at target row k of n" stays in the status bar when Stop ended a run.
        if (!allReport_.stopped || allReport_.outcomes.empty() ||
            allReport_.outcomes.back().outcome != RunOutcome::Stopped) {
            // The summary's first line goes to the status bar.
            main_.Status().ShowState(summary_->Lines().front());
        }
        summary_->show();
    }
    main_.Plots().ShowPlots();
    main_.AfterCommand();
    emit Finished();
    // The flag is cleared before `close`, so a second `Ended` does not close the window again.
    if (closeWhenStopped_) {
        closeWhenStopped_ = false;
        main_.close();
    }
}

// Quality and matrices are always updated; a completed run also marks the project unsaved and
// reports the run label's text, e.g. "Sub-model 3 aligned in" followed by that text.
void RunController::AfterRun(bool completed) {
    main_.Quality().RunEnded(completed);
    main_.Matrices().RunEnded(completed, main_.Loading().Sources().DataSetName());
    if (!completed) return;
    main_.Project().MarkUnsaved();
    main_.Status().ShowState(
        QString("Sub-model %1 aligned in %2").arg(main_.Matrices().Run().subModel).arg(runInfo_->text()));
}

}  // namespace lumbo

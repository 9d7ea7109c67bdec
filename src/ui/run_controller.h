#pragma once
// Running the alignment from the windows: "Run" (the current sub-model with
// the settings in the "DTW" controls), "Align all sub-models" (every
// sub-model in turn with its own stored settings, as `lumbo-cli align --all`)
// and "Stop". The run goes on a thread of its own, as the check and the
// sweep do: the windows keep repainting and answering, its drawing reaches
// them through a QueuedView, the progress bar advances per target row of
// each long stage and the label under it shows the memory estimate, then
// the elapsed time. While it runs every command but "Stop" is disabled and
// nothing on the interface thread reads the working state; "Stop" ends it at
// the start of the next target row of the local-cost or accumulation stage.
// Once it has ended, everything the windows show follows on the interface
// thread: a refusal's message box (with its advice), the colour maps and
// their captions, the diagnostics, the status bar, the plots window, and
// for "Align all sub-models" its summary.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "align/run_alignment.h"
#include "quality/align_all.h"
#include "quality/run_memory_outlook.h"
#include "ui/background_job.h"
#include "ui/command_lock.h"
#include "ui/run_diagnostics_panel.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class QWidget;

namespace lumbo {

class AlignAllSummaryDialog;
class MainWindow;
class QueuedView;

class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(MainWindow& main);
    ~RunController() override;

    // "Run" and "Stop" on the "DTW" page; the progress bar and the label
    // under it.
    QPushButton* BuildRunButton(QWidget* parent);
    QPushButton* BuildStopButton(QWidget* parent);
    QProgressBar* BuildProgressBar(QWidget* parent);
    QLabel* BuildRunInfo(QWidget* parent);
    // "Run" (Ctrl+R, F5), "Align all sub-models" (Ctrl+Shift+R, also on the
    // tool bar) and "Stop" (Esc, also while the menu bar is locked).
    void AddTo(QMenu* alignment, QToolBar* toolBar);

    // Commands.
    void RunClicked();       // "Run"
    void AlignAllClicked();  // "Align all sub-models"
    void StopClicked();      // "Stop"

    bool Running() const { return running_; }
    // Closing the main window during a run: the run is stopped and the
    // window closes once it has ended.
    void CloseWhenStopped();
    // "Run" and "Align all sub-models" follow what is loaded.
    void Sync();

    // The summary of the last "Align all sub-models"; null before the first.
    AlignAllSummaryDialog* LastSummary() const { return summary_.get(); }
    // For tests that act in the middle of a run: the run waits at every row
    // until the windows have shown it (QueuedView::SetPaced).
    void SetPaced(bool paced);

    QAction *RunAction = nullptr, *AlignAllAction = nullptr, *StopAction = nullptr;

signals:
    // A run or "Align all sub-models" has ended and the windows show what it left.
    void Finished();

private:
    enum class Kind { Run, AlignAll };
    // Locks the commands and starts the work on the job's thread.
    void Start(Kind kind, std::function<void()> work);
    void Ended(const QString& error);
    // What the windows show after the run (or the last sub-model's run):
    // `completed` is false for a refused, stopped or failed one.
    void AfterRun(bool completed);
    // Asks before runs that need more memory than the machine has (the
    // largest named): true to start.
    bool MayRunThatLarge(const std::vector<RunMemoryOutlook>& outlooks);

    MainWindow& main_;
    QPushButton *run_ = nullptr, *stop_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* runInfo_ = nullptr;
    CommandLock lock_;
    std::unique_ptr<QueuedView> queued_;
    bool running_ = false;
    bool closeWhenStopped_ = false;
    Kind kind_ = Kind::Run;
    QElapsedTimer clock_;
    // What the job left, read once it has ended.
    RunReport report_;
    AlignAllReport allReport_;
    std::vector<RunDiagnosticsPanel::Record> records_;
    std::unique_ptr<AlignAllSummaryDialog> summary_;
    BackgroundJob job_;  // last: ends (and waits for its thread) before the rest goes
};

}  // namespace lumbo

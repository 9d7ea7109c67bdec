#pragma once
// The engine's View for a job on a thread of its own (a run, or every
// sub-model in turn): what the job draws and writes reaches the windows in
// the order it was done, in batches played onto the windows' View on the
// interface thread between turns of its event loop, so that the windows
// never wait for the job and the job never waits for the windows. No events
// are pumped inside the engine.
//
// - Controls the job reads are answered from a copy taken when it begins,
//   kept up to date with what the job writes into them (the commands that
//   could change them are locked meanwhile).
// - The progress bar shows the position as it stands: the job moves it once
//   per target row, the windows show the latest position at their next turn.
//   For a job over many sub-models one bar spans them all ("Sub-model 7 of
//   22"), each run filling its share.
// - The colour maps are made active only once the job has ended: while it
//   runs, nothing reads the cells it is writing.
// - "Stop" pressed on the interface thread reaches the job at its next row
//   event (ProcessEvents), which raises the working state's stopRequested,
//   the flag the run's row events read; a stop pressed before the run has
//   begun is kept, so it ends the run at its first row.
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/memory_view.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

class QtView;

class QueuedView : public QObject, public View {
    Q_OBJECT
public:
    // What the progress bar shows.
    struct Progress {
        int minimum = 0, maximum = 100, value = 0;
        QString text;  // empty: no text on the bar
    };

    QueuedView(QtView& target, std::function<void(const Progress&)> showProgress, QObject* parent = nullptr);
    ~QueuedView() override;

    // Interface thread. Before the job starts: takes the controls as they
    // stand and forgets the last job's stop.
    void Begin(WorkingState& state);
    // Asks the job to stop at its next row.
    void RequestStop();
    // The windows are going away: a job waiting for them (paced) goes on.
    void Abandon();
    bool StopRequested() const { return stop_.load(); }
    // Once the job's thread has ended: plays everything still queued, then
    // activates the colour maps the job activated.
    void Finish();
    // Tests that act in the middle of a run: the job waits at every row event
    // until the windows have played what it queued, so the windows see every
    // row as a run on their own thread let them see it.
    void SetPaced(bool paced) { paced_ = paced; }

    // Job thread: the bar spans `parts` parts (sub-models) and the run that
    // follows fills part `part` (from 0); 0 parts: the bar is the run's own.
    void SetProgressPart(int part, int parts);

    // View, called on the job's thread.
    void ClearSeries(SeriesId series) override;
    void AddPoint(SeriesId series, double x, double y) override;
    void FixRange(ChartId chart, double lo, double hi) override;
    void ReleaseRange(ChartId chart) override;
    void Repaint(ChartId chart) override;
    void SetColorMapActive(ColorMapId map, bool active) override;
    void SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) override;
    void ClearColorScale(ColorMapId map) override;
    void AddColorStop(ColorMapId map, double value, Rgb colour) override;
    std::string Text(Control control) const override { return controls_.Text(control); }
    void SetText(Control control, const std::string& text) override;
    bool Checked(Control control) const override { return controls_.Checked(control); }
    void SetChecked(Control control, bool checked) override;
    int SelectedIndex(Control control) const override { return controls_.SelectedIndex(control); }
    void SetSelectedIndex(Control control, int index) override;
    void SetEnabled(Control control, bool enabled) override;
    void SetProgress(int minimum, int maximum, int step, int position) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void ProcessEvents() override;
    void RunStageStarted(RunStage stage) override;
    void RunStopped(RunStage stage, int32_t row, int32_t rows) override;
    void ShowMessage(const std::string& text) override;
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override;
    void WriteConsoleLine(const std::string& text) override;

private:
    struct Op {
        enum Kind : uint8_t {
            ClearSeries, AddPoint, FixRange, ReleaseRange, Repaint, MapActive, MapExtent, ClearScale, ColorStop,
            SetText, SetChecked, SetSelected, SetEnabled, StageStarted, Stopped, Message, MessageWithAdvice,
            ConsoleLine
        };
        explicit Op(Kind k, int i = 0) : kind(k), id(i) {}

        Kind kind;
        int id = 0;  // the series, chart, colour map, control or stage
        double a = 0, b = 0, c = 0, d = 0;
        int32_t n = 0, m = 0;
        bool flag = false;
        Rgb colour{0, 0, 0};
        std::string text, text2;
    };

    // Job thread.
    void Queue(Op op, bool now = false);
    void Flush(bool wait);
    void PublishProgress();
    // Interface thread.
    void PostDrain();
    void Drain();
    void Play(const Op& op);

    QtView& target_;
    std::function<void(const Progress&)> showProgress_;
    WorkingState* state_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> paced_{false};

    // The job's own: controls, ops not yet handed over, progress as the engine sets it.
    MemoryView controls_;
    std::vector<Op> batch_;
    std::chrono::steady_clock::time_point lastFlush_, lastProgress_;
    int progressMin_ = 0, progressMax_ = 100, progressStep_ = 1, progressPos_ = 0;
    RunStage stage_ = RunStage::LocalCosts;
    int part_ = 0, parts_ = 0;
    QString partText_;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable drained_;
    std::vector<Op> handed_;
    Progress progress_;
    bool progressWaiting_ = false;
    bool drainPosted_ = false;
    uint64_t handedGeneration_ = 0, playedGeneration_ = 0;
    bool abandoned_ = false;

    // The interface thread's own.
    std::deque<Op> playing_;
    std::vector<Op> heldMaps_;  // colour maps made active while the job runs
    bool jobRunning_ = false;
    bool draining_ = false;
};

}  // namespace lumbo

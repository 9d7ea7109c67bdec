/*
 * Carries a background job's View calls to the windows' QtView on the interface thread. Each call
 * on the job thread becomes an Op in batch_; Flush moves the batch under mutex_ into handed_,
 * numbers it with handedGeneration_ and posts one Drain, which plays ops in order onto target_
 * within a time budget and posts itself again while anything is left. Progress travels apart from
 * the ops as a single latest value, so positions the windows never showed are overwritten rather
 * than queued. Begin must come before the job starts, and Finish after its thread ends; Finish
 * also plays the batch never handed over.
 */
#include "ui/queued_view.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "ui/qt_view.h"

namespace lumbo {

namespace {

using Clock = std::chrono::steady_clock;

// The job hands its ops over at least this often while it has some, and at
// once when they pile up; a turn of the windows plays them for at most
// kPlayBudget before it lets other events run.
constexpr auto kHandOver = std::chrono::milliseconds(15);
// A batch this large is handed over at once, without waiting for kHandOver, so a burst of points
// does not pile up on the job's side.
constexpr size_t kHandOverOps = 20000;
constexpr auto kPlayBudget = std::chrono::milliseconds(25);
constexpr auto kShowProgress = std::chrono::milliseconds(10);

// Steps of a bar spanning several sub-models, per sub-model: the local costs
// fill the first half, the accumulation the second.
constexpr int kPartSteps = 1000;

}  // namespace

QueuedView::QueuedView(QtView& target, std::function<void(const Progress&)> showProgress, QObject* parent)
    : QObject(parent), target_(target), showProgress_(std::move(showProgress)) {}

QueuedView::~QueuedView() { Abandon(); }

// Copies every control's text, check state and selection from the windows into controls_, so the
// job's reads never touch widgets; enabled states are written but not read back, so they are not
// copied.
void QueuedView::Begin(WorkingState& state) {
    state_ = &state;
    stop_ = false;
    for (int c = 0; c <= static_cast<int>(kLastControl); ++c) {
        const auto control = static_cast<Control>(c);
        controls_.SetText(control, target_.Text(control));
        controls_.SetChecked(control, target_.Checked(control));
        controls_.SetSelectedIndex(control, target_.SelectedIndex(control));
    }
    batch_.clear();
    lastFlush_ = lastProgress_ = Clock::now();
    progressMin_ = 0;
    progressMax_ = 100;
    progressStep_ = 1;
    progressPos_ = 0;
    // Part and stage are reset so that a bar spanning the last job's sub-models does not carry
    // over into a single run.
    stage_ = RunStage::LocalCosts;
    part_ = parts_ = 0;
    partText_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Reset under the lock because a paced job's wait in Flush reads abandoned_.
        abandoned_ = false;
        progressWaiting_ = false;
    }
    heldMaps_.clear();
    // From here Drain plays within kPlayBudget and colour-map activations are held back, until
    // Finish clears it.
    jobRunning_ = true;
}

void QueuedView::RequestStop() { stop_ = true; }

void QueuedView::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
    }
    // Wakes a paced job blocked in Flush(true), whose wait condition now holds.
    drained_.notify_all();
}

// ---- the job's thread ----

void QueuedView::Queue(Op op, bool now) {
    batch_.push_back(std::move(op));
    if (now || batch_.size() >= kHandOverOps) Flush(false);
}

void QueuedView::Flush(bool wait) {
    uint64_t generation;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With nothing handed yet, a swap passes the whole batch without moving each op; otherwise
        // the new ops go after the older ones to keep their order.
        if (handed_.empty()) {
            handed_.swap(batch_);
        } else {
            for (Op& op : batch_) handed_.push_back(std::move(op));
        }
        batch_.clear();
        // Each hand-over gets a number; a waiter is done once playedGeneration_ reaches it, which
        // means every op up to this hand-over has been played.
        generation = ++handedGeneration_;
        // drainPosted_ keeps at most one Drain queued; Drain clears it under the lock before
        // taking ops, so anything handed over later is picked up by a Drain posted again.
        if (!drainPosted_) post = drainPosted_ = true;
    }
    lastFlush_ = Clock::now();
    if (post) PostDrain();
    if (!wait) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // Also ends on abandoned_, so a paced job does not block forever once the windows are going
    // away.
    drained_.wait(lock, [&] { return playedGeneration_ >= generation || abandoned_; });
}

void QueuedView::PublishProgress() {
    Progress shown;
    if (parts_ == 0) {
        shown.minimum = progressMin_;
        shown.maximum = progressMax_;
        shown.value = progressPos_;
    } else {
        const double span = static_cast<double>(progressMax_) - progressMin_;
        // Fraction of the run's range done, clamped to 0..1; an empty or inverted range counts as
        // 0. Example: 22 parts, part_ 6, stage AccumulatedCost, range 0..200, position 50: done
        // 0.25, within 500 + 125 = 625, value 6625 of 22000. A stage after the accumulation shows
        // the part as all but full (999).
        const double done = span > 0 ? std::clamp((progressPos_ - progressMin_) / span, 0.0, 1.0) : 0.0;
        int within = 0;
        if (stage_ == RunStage::LocalCosts) within = static_cast<int>(done * (kPartSteps / 2));
        else if (stage_ == RunStage::AccumulatedCost) within = kPartSteps / 2 + static_cast<int>(done * (kPartSteps / 2));
        else within = kPartSteps - 1;
        shown.minimum = 0;
        shown.maximum = parts_ * kPartSteps;
        shown.value = part_ * kPartSteps + within;
        shown.text = partText_;
    }
    // The windows are told at most every kShowProgress (and at every hand-over):
    // the bar cannot show more, and they have better to do.
    const auto now = Clock::now();
    // A paced job is told every time, since it waits at each row event anyway.
    const bool due = paced_ || now - lastProgress_ >= kShowProgress;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the latest progress is kept; progressWaiting_ tells the next Drain there is one to
        // show.
        progress_ = std::move(shown);
        progressWaiting_ = true;
        if (due && !drainPosted_) post = drainPosted_ = true;
    }
    if (due) lastProgress_ = now;
    if (post) PostDrain();
}

void QueuedView::SetProgressPart(int part, int parts) {
    part_ = part;
    parts_ = parts;
    // Shown from 1: part 6 of 22 reads "Sub-model 7 of 22".
    partText_ = parts > 0 ? QString("Sub-model %1 of %2").arg(part + 1).arg(parts) : QString();
    stage_ = RunStage::LocalCosts;
    // The new part starts at its beginning until the run sets its own range and position.
    progressPos_ = progressMin_;
    PublishProgress();
}

void QueuedView::ClearSeries(SeriesId series) { Queue(Op(Op::ClearSeries, static_cast<int>(series))); }

void QueuedView::AddPoint(SeriesId series, double x, double y) {
    Op op(Op::AddPoint, static_cast<int>(series));
    op.a = x;
    op.b = y;
    Queue(std::move(op));
}

void QueuedView::FixRange(ChartId chart, double lo, double hi) {
    Op op(Op::FixRange, static_cast<int>(chart));
    op.a = lo;
    op.b = hi;
    Queue(std::move(op));
}

void QueuedView::ReleaseRange(ChartId chart) { Queue(Op(Op::ReleaseRange, static_cast<int>(chart))); }

void QueuedView::Repaint(ChartId chart) { Queue(Op(Op::Repaint, static_cast<int>(chart))); }

void QueuedView::SetColorMapActive(ColorMapId map, bool active) {
    Op op(Op::MapActive, static_cast<int>(map));
    op.flag = active;
    Queue(std::move(op));
}

void QueuedView::SetColorMapExtent(ColorMapId map, double xMin, double xMax, double yMin, double yMax) {
    Op op(Op::MapExtent, static_cast<int>(map));
    op.a = xMin;
    op.b = xMax;
    op.c = yMin;
    op.d = yMax;
    Queue(std::move(op));
}

void QueuedView::ClearColorScale(ColorMapId map) { Queue(Op(Op::ClearScale, static_cast<int>(map))); }

void QueuedView::AddColorStop(ColorMapId map, double value, Rgb colour) {
    Op op(Op::ColorStop, static_cast<int>(map));
    op.a = value;
    op.colour = colour;
    Queue(std::move(op));
}

void QueuedView::SetText(Control control, const std::string& text) {
    // The copy is updated before the op is queued, so the job's next Text read sees its own write
    // before the windows do.
    controls_.SetText(control, text);
    Op op(Op::SetText, static_cast<int>(control));
    op.text = text;
    Queue(std::move(op));
}

void QueuedView::SetChecked(Control control, bool checked) {
    controls_.SetChecked(control, checked);
    Op op(Op::SetChecked, static_cast<int>(control));
    op.flag = checked;
    Queue(std::move(op));
}

void QueuedView::SetSelectedIndex(Control control, int index) {
    controls_.SetSelectedIndex(control, index);
    Op op(Op::SetSelected, static_cast<int>(control));
    op.n = index;
    Queue(std::move(op));
}

void QueuedView::SetEnabled(Control control, bool enabled) {
    controls_.SetEnabled(control, enabled);
    Op op(Op::SetEnabled, static_cast<int>(control));
    op.flag = enabled;
    Queue(std::move(op));
}

// A new range starts the stage over at the local costs, the first half of a part's share.
void QueuedView::SetProgress(int minimum, int maximum, int step, int position) {
    progressMin_ = minimum;
    progressMax_ = maximum;
    progressStep_ = step;
    progressPos_ = position;
    stage_ = RunStage::LocalCosts;
    PublishProgress();
}

void QueuedView::SetProgressPosition(int position) {
    progressPos_ = position;
    PublishProgress();
}

void QueuedView::StepProgress() {
    progressPos_ += progressStep_;
    PublishProgress();
}

void QueuedView::ProcessEvents() {
    // Only here does a stop reach the engine: the atomic flag is copied into the working state the
    // run reads.
    if (stop_ && state_) state_->stopRequested = true;
    if (paced_) {
        // A paced job hands over everything and waits until the windows have played it before it
        // goes on to the next row.
        Flush(true);
        return;
    }
    if (!batch_.empty() && Clock::now() - lastFlush_ >= kHandOver) Flush(false);
}

void QueuedView::RunStageStarted(RunStage stage) {
    stage_ = stage;
    // Handed over at once, with messages and stops, so the windows do not lag behind a change of
    // stage.
    Queue(Op(Op::StageStarted, static_cast<int>(stage)), true);
    if (parts_ > 0) PublishProgress();
}

void QueuedView::RunStopped(RunStage stage, int32_t row, int32_t rows) {
    Op op(Op::Stopped, static_cast<int>(stage));
    op.n = row;
    op.m = rows;
    Queue(std::move(op), true);
}

void QueuedView::ShowMessage(const std::string& text) {
    Op op(Op::Message);
    op.text = text;
    Queue(std::move(op), true);
}

void QueuedView::ShowMessageWithAdvice(const std::string& text, const std::string& advice) {
    Op op(Op::MessageWithAdvice);
    op.text = text;
    op.text2 = advice;
    Queue(std::move(op), true);
}

void QueuedView::WriteConsoleLine(const std::string& text) {
    Op op(Op::ConsoleLine);
    op.text = text;
    Queue(std::move(op));
}

// ---- the interface thread ----

void QueuedView::PostDrain() {
    // The queued call runs Drain later in the event loop of the thread this object lives on, never
    // inside the caller.
    QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
}

void QueuedView::Drain() {
    uint64_t generation;
    Progress progress;
    bool showProgress;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        drainPosted_ = false;
        // Within a message box a queued op opened: the turn that opened it
        // goes on once the box is closed.
        if (draining_) return;
        for (Op& op : handed_) playing_.push_back(std::move(op));
        handed_.clear();
        generation = handedGeneration_;
        showProgress = progressWaiting_;
        progressWaiting_ = false;
        progress = progress_;
    }
    draining_ = true;
    const auto start = Clock::now();
    while (!playing_.empty()) {
        const Op op = std::move(playing_.front());
        playing_.pop_front();
        Play(op);
        // The budget applies only while the job runs, so other events get their turn; once it has
        // ended, the queue is played out.
        if (jobRunning_ && Clock::now() - start >= kPlayBudget) break;
    }
    draining_ = false;
    // After the job has ended, Finish shows the last progress, so a late Drain does not show it
    // again.
    if (showProgress && jobRunning_) showProgress_(progress);
    target_.RefreshCharts();
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Advanced only when nothing is left to play, so a waiter is released only after all its
        // ops are on screen; max keeps it from going back.
        if (playing_.empty()) playedGeneration_ = std::max(playedGeneration_, generation);
        // Ops left over from the budget, new hand-overs or unshown progress all need another turn.
        const bool more = !playing_.empty() || !handed_.empty() || progressWaiting_;
        if (more && !drainPosted_) post = drainPosted_ = true;
    }
    drained_.notify_all();
    if (post) PostDrain();
}

void QueuedView::Finish() {
    Progress progress;
    bool showProgress;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Op& op : handed_) playing_.push_back(std::move(op));
        handed_.clear();
        // Everything handed over is played right here, so all waiters can be released.
        playedGeneration_ = handedGeneration_;
        showProgress = progressWaiting_;
        progressWaiting_ = false;
        progress = progress_;
    }
    // The job's thread has ended: what it had not handed over is ours.
    for (Op& op : batch_) playing_.push_back(std::move(op));
    batch_.clear();
    jobRunning_ = false;
    while (!playing_.empty()) {
        const Op op = std::move(playing_.front());
        playing_.pop_front();
        Play(op);
    }
    // Maps the job activated are turned on only now, after every cell they show has been written.
    for (const Op& op : heldMaps_) target_.SetColorMapActive(static_cast<ColorMapId>(op.id), true);
    heldMaps_.clear();
    if (showProgress) showProgress_(progress);
    target_.RefreshCharts();
    drained_.notify_all();
}

void QueuedView::Play(const Op& op) {
    switch (op.kind) {
        case Op::ClearSeries:
            target_.ClearSeries(static_cast<SeriesId>(op.id));
            break;
        case Op::AddPoint:
            target_.AddPoint(static_cast<SeriesId>(op.id), op.a, op.b);
            break;
        case Op::FixRange:
            target_.FixRange(static_cast<ChartId>(op.id), op.a, op.b);
            break;
        case Op::ReleaseRange:
            target_.ReleaseRange(static_cast<ChartId>(op.id));
            break;
        case Op::Repaint:
            target_.Repaint(static_cast<ChartId>(op.id));
            break;
        case Op::MapActive: {
            // Held back while the job runs; a later deactivation cancels it.
            heldMaps_.erase(std::remove_if(heldMaps_.begin(), heldMaps_.end(),
                                           [&](const Op& held) { return held.id == op.id; }),
                            heldMaps_.end());
            // Activate then deactivate during a run: the erase drops the held activation and the
            // deactivation goes straight to the windows.
            if (op.flag && jobRunning_) heldMaps_.push_back(op);
            else target_.SetColorMapActive(static_cast<ColorMapId>(op.id), op.flag);
            break;
        }
        case Op::MapExtent:
            target_.SetColorMapExtent(static_cast<ColorMapId>(op.id), op.a, op.b, op.c, op.d);
            break;
        case Op::ClearScale:
            target_.ClearColorScale(static_cast<ColorMapId>(op.id));
            break;
        case Op::ColorStop:
            target_.AddColorStop(static_cast<ColorMapId>(op.id), op.a, op.colour);
            break;
        case Op::SetText:
            target_.SetText(static_cast<Control>(op.id), op.text);
            break;
        case Op::SetChecked:
            target_.SetChecked(static_cast<Control>(op.id), op.flag);
            break;
        case Op::SetSelected:
            target_.SetSelectedIndex(static_cast<Control>(op.id), op.n);
            break;
        case Op::SetEnabled:
            target_.SetEnabled(static_cast<Control>(op.id), op.flag);
            break;
        case Op::StageStarted:
            target_.RunStageStarted(static_cast<RunStage>(op.id));
            break;
        case Op::Stopped:
            target_.RunStopped(static_cast<RunStage>(op.id), op.n, op.m);
            break;
        case Op::Message:
            target_.ShowMessage(op.text);
            break;
        case Op::MessageWithAdvice:
            target_.ShowMessageWithAdvice(op.text, op.text2);
            break;
        case Op::ConsoleLine:
            target_.WriteConsoleLine(op.text);
            break;
    }
}

}  // namespace lumbo

/*
 * Lets the user add, move, delete and retype tie points on three charts and in a docked table,
 * with undo and redo. Mouse events reach it through an event filter on the charts, and table edits
 * and pastes arrive as queued signals. Both lead to AddTiePoint, MoveTiePoint, DeleteTiePoint or
 * OnCellEdited, which hand the new tie points to history_ inside Edit. Edit keeps the charts'
 * zoom, runs the change guarded, then calls Sync, which refills the table and the markers and ends
 * in ShowState. Every change is refused while Locked(): a run, a sweep or an external run owns the
 * working state. Picking is two steps: picked_ holds the depth from the "Data" chart until a click
 * on the "Data and Target" chart gives the age.
 */
#include "ui/tie_point_editor.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/tie_point_text.h"
#include "io/time_model_file.h"
#include "ui/chart_pick.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/project_commands.h"
#include "ui/quality_tools.h"
#include "ui/status_line.h"
#include "ui/qt_view.h"
#include "ui/tie_point_marks.h"
#include "ui/tie_point_panel.h"
#include "ui/tie_point_table.h"
#include "ui/time_model_panel.h"
#include "ui/window_placement.h"

namespace lumbo {
namespace {

// A press and release closer than this (in pixels, across plus down) is a click.
constexpr int kClickSlack = 4;
// How near a tie point's marker a press must land to take hold of it.
constexpr double kGrabRadius = 8;

// The visible ranges of the charts an edit redraws, put back afterwards so
// that editing does not throw away the user's zoom.
class KeptRanges {
public:
    // A chart is kept only if one of its plottables reports a key range, so a chart with nothing
    // drawn is left out and takes whatever range the redraw gives it.
    explicit KeptRanges(std::initializer_list<std::pair<LumboChart*, bool>> charts) {
        for (const auto& [chart, keepVertical] : charts) {
            bool drawn = false;
            for (int k = 0; k < chart->plottableCount() && !drawn; ++k) {
                bool found = false;
                chart->plottable(k)->getKeyRange(found);
                drawn = found;
            }
            // keepVertical false restores only the horizontal range, so that chart's vertical axis
            // keeps what the redraw set.
            if (drawn) kept_.push_back({chart, chart->xAxis->range(), chart->yAxis->range(), keepVertical});
        }
    }
    void Restore() const {
        for (const Kept& k : kept_) {
            k.chart->xAxis->setRange(k.x);
            if (k.keepVertical) k.chart->yAxis->setRange(k.y);
            // A queued replot lets several restored charts, or repeated calls, draw once in the
            // next event loop pass rather than each at once.
            k.chart->replot(QCustomPlot::rpQueuedReplot);
        }
    }

private:
    struct Kept {
        LumboChart* chart;
        QCPRange x, y;
        bool keepVertical;
    };
    std::vector<Kept> kept_;
};

// Formats a value with the project's general number format, for the banner texts.
QString Number(double value) { return QString::fromStdString(FormatGeneral(value)); }

}  // namespace

// BuildCommands must come first: the panel takes the undo, redo, delete, cancel and save actions
// it creates. The panel starts hidden, and the closing Sync fills the table and markers from the
// current state.
TiePointEditor::TiePointEditor(MainWindow& main, PlotsWindow& plots) : main_(main), plots_(plots) {
    BuildCommands();
    marks_ = std::make_unique<TiePointMarks>(*plots_.DataChart(), *plots_.DataTargetChart(), *main_.TimeModel().Chart());
    panel_ = new TiePointPanel(&main_, {UndoAction, RedoAction, DeleteAction, CancelPickAction, SaveAction});
    main_.addDockWidget(Qt::RightDockWidgetArea, panel_);
    panel_->hide();

    TiePointTable* table = panel_->Table;
    // Queued, so the table's own edit or paste handler has returned before Sync rebuilds its rows.
    connect(table, &TiePointTable::CellEdited, this, &TiePointEditor::OnCellEdited, Qt::QueuedConnection);
    connect(table, &TiePointTable::TextPasted, this, &TiePointEditor::OnPasted, Qt::QueuedConnection);
    connect(table, &TiePointTable::TiePointSelected, this, [this](int index) { Select(index); });

    // Clicks and drags on these three charts come through eventFilter.
    for (LumboChart* chart : {plots_.DataChart(), plots_.DataTargetChart(), main_.TimeModel().Chart()})
        chart->installEventFilter(this);
    Sync();
}

TiePointEditor::~TiePointEditor() = default;

void TiePointEditor::BuildCommands() {
    ModeAction = new QAction("Tie points", this);
    ModeAction->setObjectName("TiePointMode");
    ModeAction->setCheckable(true);
    UndoAction = new QAction("Undo", this);
    UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction = new QAction("Redo", this);
    RedoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    DeleteAction = new QAction("Delete tie point", this);
    DeleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    CancelPickAction = new QAction("Cancel pick", this);
    SaveAction = new QAction("Save time model...", this);
    SaveAction->setIconText(SaveAction->text());  // buttons keep the dots

    connect(ModeAction, &QAction::toggled, this, [this](bool on) { SetMode(on); });
    connect(UndoAction, &QAction::triggered, this, [this] { Undo(); });
    connect(RedoAction, &QAction::triggered, this, [this] { Redo(); });
    connect(DeleteAction, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(CancelPickAction, &QAction::triggered, this, [this] { CancelPick(); });
    connect(SaveAction, &QAction::triggered, this, [this] { SaveTimeModelClick(); });

    Menu = main_.menuBar()->addMenu("&Tie points");
    Menu->addAction(ModeAction);
    Menu->addSeparator();
    for (QAction* a : {UndoAction, RedoAction, DeleteAction, CancelPickAction}) Menu->addAction(a);
    Menu->addSeparator();
    Menu->addAction(SaveAction);
    // The shortcuts work in the plots window too, where the picking happens.
    for (QAction* a : {UndoAction, RedoAction, DeleteAction}) plots_.addAction(a);

    ToolBar = new QToolBar("Tie points", &main_);
    ToolBar->setObjectName("TiePointToolBar");
    ToolBar->setMovable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The mode's button stands out while the mode is on.
    ToolBar->setStyleSheet("QToolButton:checked { background: #fff0a0; border: 1px solid #e67800; font-weight: bold; }");
    for (QAction* a : {ModeAction, UndoAction, RedoAction}) ToolBar->addAction(a);
    main_.addToolBar(Qt::TopToolBarArea, ToolBar);
    // The main window grows by the toolbar's height, so the area below the toolbar keeps its size.
    main_.resize(main_.width(), main_.height() + ToolBar->sizeHint().height());
}

bool TiePointEditor::Busy() const { return main_.RunInProgress(); }

// Busy only covers a run. Locked also covers a running sweep and a run started from outside, which
// all own the working state and its tie points.
bool TiePointEditor::Locked() const {
    return Busy() || main_.Quality().SweepRunning() || main_.State().externalRun;
}

void TiePointEditor::SetMode(bool on) {
    // While locked the mode cannot turn on; the request falls through and the action is unchecked
    // again.
    if (on && Locked()) on = false;
    // No change of mode, but the action may have toggled itself, so its check mark is set back to
    // the actual mode.
    if (on == modeOn_) {
        ModeAction->setChecked(on);
        return;
    }
    modeOn_ = on;
    {
        // Without the blocker, setChecked would emit toggled and call SetMode again.
        const QSignalBlocker block(ModeAction);
        ModeAction->setChecked(on);
    }
    // A maximized or full-screen main window cannot grow, so no widening is made or undone.
    const bool resizable = !main_.isMaximized() && !main_.isFullScreen();
    if (on) {
        if (plots_.isHidden()) plots_.show();
        // The panel's room, as far as the plots window can stay beside the main window.
        widening_ = resizable ? WidenMainWindow(main_, plots_, panel_->sizeHint().width()) : Widening();
        panel_->show();
    } else {
        panel_->hide();
        if (resizable) UndoWidening(main_, plots_, widening_);
        // Leaving the mode drops the pending pick, the selection and any drag, so none of them
        // carries over when it is turned on again.
        widening_ = Widening();
        picked_.reset();
        selected_ = -1;
        dragged_ = -1;
    }
    for (LumboChart* chart : {plots_.DataChart(), plots_.DataTargetChart(), main_.TimeModel().Chart()}) {
        if (on) chart->setCursor(Qt::CrossCursor);
        else chart->unsetCursor();
    }
    hint_.clear();
    marks_->SetVisible(on);
    Sync();
}

// Edit snapshots the tie points and the settings records, runs the edit guarded, restores the kept
// zoom, then Syncs and compares. After an undo, the undone step has become the redo step, so its
// label is the redo label; otherwise the newest undo label names what was just done.
void TiePointEditor::Edit(const std::function<void()>& edit, Step step) {
    if (Locked()) return;
    const KeptRanges kept{{plots_.DataChart(), true},
                          {plots_.DataTargetChart(), true},
                          {plots_.RateChart(), false},
                          {main_.TimeModel().Chart(), true}};
    const TiePoints before = CurrentTiePoints(main_.State());
    const std::vector<SubModelSettings> recordsBefore = main_.State().subModelSettings;
    main_.Guarded(edit);
    kept.Restore();
    Sync();
    const TiePoints after = CurrentTiePoints(main_.State());
    const QString label = QString::fromStdString(step == Step::Undo ? history_.RedoLabel() : history_.UndoLabel());
    const QString done = step == Step::Undo ? "Undone" : step == Step::Redo ? "Redone" : "Edited";
    // Unchanged tie points may still mean a settings step. That marks the project unsaved, and
    // only undo or redo of it is reported in the status.
    if (after == before) {
        // A settings step: the stored settings changed, the results stay.
        if (main_.State().subModelSettings != recordsBefore) {
            main_.Project().MarkUnsaved();
            if (step != Step::Edit) main_.Status().ShowState(done + ": " + label);
        }
        return;
    }
    // Sub-models are one fewer than tie points, clamped so zero points gives 0 rather than
    // wrapping: 5 points give 4 sub-models, 0 give 0.
    const QString counts = QString("%1 tie points, %2 sub-models").arg(after.Count()).arg(std::max<size_t>(after.Count(), 1) - 1);
    // An empty label means history recorded no named step, so a generic message is shown.
    main_.TiePointsEdited(label.isEmpty() ? "Tie points edited: " + counts : done + ": " + label + "; " + counts);
}

void TiePointEditor::AddTiePoint(double depth, double age) {
    if (Locked()) return;
    picked_.reset();
    hint_.clear();
    WorkingState& state = main_.State();
    // A tie point can be added by clicks only once data, target and time model are all loaded.
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        Sync();
        return;
    }
    bool added = false;
    Edit([&] {
        added = history_.Edit(state, main_.EngineView(), WithTiePointAdded(CurrentTiePoints(state), depth, age),
                              "add tie point");
    });
    if (!added) return;
    // The new point is found by its exact depth and age, since its index after the edit is not
    // known here; if several points match, the last one ends up selected.
    for (size_t k = 0; k < state.tieDepths.size(); ++k) {
        if (state.tieDepths[k] == depth && state.tieTimes[k] == age) Select(static_cast<int>(k));
    }
}

void TiePointEditor::MoveTiePoint(int index, double depth, double age) {
    WorkingState& state = main_.State();
    // An index that is out of range does nothing; the Locked check happens inside Edit.
    if (index < 0 || static_cast<size_t>(index) >= state.tieDepths.size()) return;
    Edit([&] {
        history_.Edit(state, main_.EngineView(),
                      WithTiePointMoved(CurrentTiePoints(state), static_cast<size_t>(index), depth, age),
                      "move tie point");
    });
}

void TiePointEditor::DeleteTiePoint(int index) {
    WorkingState& state = main_.State();
    if (index < 0 || static_cast<size_t>(index) >= state.tieDepths.size()) return;
    bool deleted = false;
    Edit([&] {
        deleted = history_.Edit(state, main_.EngineView(),
                                WithTiePointRemoved(CurrentTiePoints(state), static_cast<size_t>(index)),
                                "delete tie point");
    });
    // Selection is cleared only if history actually removed the point.
    if (deleted) Select(-1);
}

void TiePointEditor::DeleteSelected() {
    // The Delete shortcut does nothing outside the mode or with nothing selected.
    if (modeOn_ && selected_ >= 0) DeleteTiePoint(selected_);
}

void TiePointEditor::Undo() {
    if (Locked()) return;
    Edit([this] { history_.Undo(main_.State(), main_.EngineView()); }, Step::Undo);
    // After undo the indices may name other points, so the selection is dropped.
    Select(-1);
}

void TiePointEditor::Redo() {
    if (Locked()) return;
    Edit([this] { history_.Redo(main_.State(), main_.EngineView()); }, Step::Redo);
    Select(-1);
}

// Returns whether a settings step was stored: false when locked, otherwise whatever
// history_.EditSettings reports.
bool TiePointEditor::ApplySettings(const std::vector<SubModelSettings>& records, const std::string& label) {
    if (Locked()) return false;
    bool applied = false;
    Edit([&] { applied = history_.EditSettings(main_.State(), main_.EngineView(), records, label); });
    return applied;
}

void TiePointEditor::SaveTimeModelClick() {
    // Saving only reads the state, so only a run blocks it; a sweep or an external run does not.
    if (Busy()) return;
    main_.Guarded([this] {
        const WorkingState& state = main_.State();
        if (!state.TimeModelLoaded()) {
            main_.showMessage("Import Data, Target and Time Model first!");
            return;
        }
        const QString name = main_.saveFileDialog("time_model.txt");
        // An empty name is a cancelled dialog; RefusedSave also stops the save.
        if (name.isEmpty() || main_.RefusedSave(name, "time model")) return;
        SaveTimeModel(state, name.toStdString());
        main_.Status().Confirm(
            QString("Time model saved: %1 tie points in %2").arg(state.tieDepths.size()).arg(name));
    });
}

void TiePointEditor::PickDepth(double depth) {
    if (Locked()) return;
    picked_ = depth;
    hint_.clear();
    ShowState();
}

void TiePointEditor::ProposeAt(double depth, double age, const QString& why) {
    if (Locked()) return;
    // SetMode may refuse while locked, so the mode is checked again before going on.
    if (!modeOn_) SetMode(true);
    if (!modeOn_) return;
    PickDepth(depth);
    // The charts around the proposal, as wide as the sub-model it lies in.
    const WorkingState& state = main_.State();
    // k ends at the first tie point at or below the depth, kept between 1 and count minus 1, so
    // points k-1 and k bracket the sub-model. With depths 0, 10, 20: depth 15 gives k=2 (span 10
    // to 20), depth 5 gives k=1 (span 0 to 10).
    int32_t k = 1;
    while (k + 1 < state.tiePointCount && state.tieDepths[static_cast<size_t>(k)] < depth) ++k;
    // With fewer than two tie points k is not below the count, and the zoom is skipped.
    if (state.TimeModelLoaded() && k < state.tiePointCount) {
        const double depthSpan = std::abs(state.tieDepths[k] - state.tieDepths[k - 1]);
        const double ageSpan = std::abs(state.tieTimes[k] - state.tieTimes[k - 1]);
        // Both charts are centred on the proposal and are as wide as that sub-model: depth on the
        // data chart, age on the data-and-target chart.
        plots_.DataChart()->xAxis->setRange(depth - depthSpan / 2, depth + depthSpan / 2);
        plots_.DataTargetChart()->xAxis->setRange(age - ageSpan / 2, age + ageSpan / 2);
        plots_.DataChart()->replot();
        plots_.DataTargetChart()->replot();
    }
    // Set after PickDepth, which clears the hint.
    hint_ = why;
    ShowState();
}

void TiePointEditor::CancelPick() {
    picked_.reset();
    hint_.clear();
    ShowState();
}

void TiePointEditor::Select(int index) {
    const int count = static_cast<int>(main_.State().tieDepths.size());
    // Any index out of range, including -1, means no selection.
    selected_ = index >= 0 && index < count ? index : -1;
    panel_->Table->SelectTiePoint(selected_);
    marks_->Show(CurrentTiePoints(main_.State()), selected_);
    ShowState();
}

void TiePointEditor::Sync() {
    // A run owns the working state; its end brings the mode up to date.
    if (Busy()) return;
    const WorkingState& state = main_.State();
    history_.Follow(state);
    const TiePoints points = CurrentTiePoints(state);
    // If the points shrank below the selection, the selection is dropped.
    if (selected_ >= static_cast<int>(points.Count())) selected_ = -1;
    panel_->Table->Show(points);
    panel_->Table->SelectTiePoint(selected_);
    marks_->Show(points, selected_);
    ShowState();
}

void TiePointEditor::ShowState() {
    const WorkingState& state = main_.State();
    UndoAction->setEnabled(history_.CanUndo());
    UndoAction->setText(history_.CanUndo() ? "Undo " + QString::fromStdString(history_.UndoLabel()) : "Undo");
    RedoAction->setEnabled(history_.CanRedo());
    RedoAction->setText(history_.CanRedo() ? "Redo " + QString::fromStdString(history_.RedoLabel()) : "Redo");
    DeleteAction->setEnabled(modeOn_ && selected_ >= 0);
    CancelPickAction->setEnabled(modeOn_ && picked_.has_value());
    SaveAction->setEnabled(state.TimeModelLoaded());
    // Started by an outside driver, the time model is the driver's file.
    ModeAction->setEnabled(!state.externalRun);
    ModeAction->setToolTip(state.externalRun ? "The time model is the one named on the command line"
                                             : "Edit the tie points on the charts");

    QString banner;
    QString onData, onTarget;
    if (!state.AllLoaded()) {
        banner = "Tie points mode.\nLoad data, target and a time model, or paste two or more tie points "
                 "(depth and age per line) into the table.";
    } else if (picked_) {
        banner = "Depth " + Number(*picked_) +
                 " picked.\nNext click: the matching feature on the \"Data and Target\" chart gives the "
                 "new tie point its age.";
        onData = "Depth picked: now click the \"Data and Target\" chart";
        onTarget = "Click the feature that matches depth " + Number(*picked_);
    } else {
        banner = "Tie points mode.\nNext click: a feature on the \"Data\" chart (plots window) gives a new tie "
                 "point its depth.\nDrag a tie point on the time-model chart to move it; click it and press "
                 "Delete to remove it.";
        onData = "Tie points: click a feature to add a tie point here";
    }
    // A hint (a proposal's reason or a wrong-chart warning) is shown above the usual instructions.
    if (!hint_.isEmpty()) banner = hint_ + "\n" + banner;
    panel_->Banner->setText(banner);
    marks_->ShowPickedDepth(picked_);
    marks_->ShowPrompts(onData, onTarget);
    marks_->Replot();
}

void TiePointEditor::OnClick(LumboChart* chart, const QPointF& pos) {
    // The press position in pixels is turned into chart coordinates; x is depth on the data chart
    // and age on the data-and-target chart.
    const QPointF at = PickedPosition(*chart, pos);
    if (chart == plots_.DataChart()) {
        PickDepth(at.x());
    } else if (chart == plots_.DataTargetChart()) {
        if (picked_) {
            AddTiePoint(*picked_, at.x());
        } else {
            hint_ = "First click a feature on the \"Data\" chart.";
            ShowState();
        }
    } else if (chart == main_.TimeModel().Chart()) {
        // A click on the time-model chart that did not land on a marker clears the selection; a
        // press on a marker is handled as a drag.
        Select(-1);
    }
}

void TiePointEditor::OnCellEdited(int index, int column, const QString& text) {
    WorkingState& state = main_.State();
    // A refused or stale edit still calls Sync, so the table shows the stored value again and not
    // the typed text.
    if (Locked() || index < 0 || static_cast<size_t>(index) >= state.tieDepths.size()) {
        Sync();
        return;
    }
    const auto value = ParseDecimal(text.toStdString());
    // Text that does not parse, or parses to infinity or NaN, is rejected and the old value comes
    // back.
    if (!value || !std::isfinite(static_cast<double>(*value))) {
        main_.showMessage(QString("Tie point %1: \"%2\" is not a number").arg(index + 1).arg(text));
        Sync();
        return;
    }
    const double v = static_cast<double>(*value);
    const size_t k = static_cast<size_t>(index);
    // Column 0 replaces the depth, column 1 the age; any other column leaves the point where it
    // is.
    const double depth = column == 0 ? v : state.tieDepths[k];
    const double age = column == 1 ? v : state.tieTimes[k];
    // Set before Edit, so the Sync inside it keeps the edited row selected.
    selected_ = index;
    Edit([&] {
        history_.Edit(state, main_.EngineView(), WithTiePointMoved(CurrentTiePoints(state), k, depth, age),
                      "edit tie point");
    });
}

void TiePointEditor::OnPasted(const QString& text, int index, int column, bool wholeTable) {
    if (Locked()) return;
    // One number into a cell is the same as typing it there.
    if (index >= 0 && !wholeTable && ParseDecimal(text.trimmed().toStdString())) {
        OnCellEdited(index, column, text.trimmed());
        return;
    }
    WorkingState& state = main_.State();
    Edit([&] {
        const TiePoints pasted = ParseTiePoints(text.toStdString());
        // A whole-table paste replaces the points, sorted by depth; otherwise the pasted points
        // are merged into the current ones.
        const TiePoints next = wholeTable ? SortedByDepth(pasted) : WithTiePointsMerged(CurrentTiePoints(state), pasted);
        history_.Edit(state, main_.EngineView(), next, "paste tie points");
    });
    Select(-1);
}

// The new position comes from the dragged point's start and the mouse's travel since the press;
// Shift is passed on as a flag.
QPointF TiePointEditor::DragTo(const LumboChart& chart, const QPointF& pos, Qt::KeyboardModifiers modifiers) const {
    return DraggedPosition(chart, dragStart_, pressPos_, pos, modifiers.testFlag(Qt::ShiftModifier));
}

bool TiePointEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* chart = qobject_cast<LumboChart*>(watched);
    // Returning false lets the chart handle the event itself, for instance to pan or zoom.
    if (!chart || !modeOn_ || Locked()) return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF pos = mouse->position();

    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton) return false;
        // The press is remembered on every chart, so that a release can tell a click from a drag.
        pressChart_ = chart;
        pressPos_ = pos;
        // Only tie points on the time-model chart can be dragged; presses elsewhere go on to the
        // chart.
        if (chart != main_.TimeModel().Chart()) return false;
        const int hit = marks_->TiePointAt(pos, kGrabRadius);
        if (hit < 0) return false;
        // Holding a tie point: the chart does not pan.
        Select(hit);
        dragged_ = hit;
        const TiePoints points = CurrentTiePoints(main_.State());
        dragStart_ = QPointF(points.depths[static_cast<size_t>(hit)], points.ages[static_cast<size_t>(hit)]);
        dragMoved_ = false;
        return true;
    }
    // The distance is across plus down: 3 px across and 2 down gives 5, more than 4, so it counts
    // as a move.
    const bool moved = (pos - pressPos_).manhattanLength() > kClickSlack;
    if (type == QEvent::MouseMove) {
        if (dragged_ < 0 || chart != main_.TimeModel().Chart()) return false;
        // Once past the slack it stays a drag, even if the mouse comes back near the press point.
        dragMoved_ = dragMoved_ || moved;
        if (dragMoved_) {
            const QPointF at = DragTo(*chart, pos, mouse->modifiers());
            marks_->ShowDragged(dragged_, at.x(), at.y());
            marks_->Replot();
        }
        // Moves are consumed while a point is held, so the chart does not pan underneath it.
        return true;
    }
    // Release.
    if (mouse->button() != Qt::LeftButton) return false;
    if (dragged_ >= 0) {
        const int index = dragged_;
        dragged_ = -1;
        // A marker released within the slack was only clicked: it stays selected and does not
        // move.
        if (dragMoved_ || moved) {
            const QPointF at = DragTo(*chart, pos, mouse->modifiers());
            MoveTiePoint(index, at.x(), at.y());
        }
        return true;
    }
    // A click needs the release on the chart that was pressed, within the slack. Returning false
    // lets the chart finish its own handling of the release.
    if (chart == pressChart_ && !moved) OnClick(chart, pos);
    pressChart_ = nullptr;
    return false;
}

}  // namespace lumbo

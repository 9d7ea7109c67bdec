#pragma once
// The "Tie points" mode: editing the time model on the charts. Click a
// feature on the data chart, then the matching feature on the target chart,
// to add a tie point (depth from the first click, age from the second); drag
// a tie point on the time-model chart to move it; select it there or in the
// table and press Delete to remove it; edit, sort and paste in the table.
// Every edit is one step of the undo history (Ctrl+Z, Ctrl+Shift+Z), kept
// by the engine beside the working state; "Save time model..." writes the
// tie points as a time-model file. While the mode is off the charts behave as
// always: clicks and drags only pan and zoom. Started with the four
// arguments of an outside driver, the program offers no tie-point editing.
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tie_point_edit.h"
#include "core/tie_point_history.h"
#include "ui/window_placement.h"

class QAction;
class QMenu;
class QToolBar;

namespace lumbo {

class LumboChart;
class MainWindow;
class PlotsWindow;
class TiePointMarks;
class TiePointPanel;

class TiePointEditor : public QObject {
    Q_OBJECT
public:
    TiePointEditor(MainWindow& main, PlotsWindow& plots);
    ~TiePointEditor() override;

    bool ModeOn() const { return modeOn_; }
    void SetMode(bool on);

    // Edits; each is one undo step. A refused edit is shown as a message and
    // changes nothing. None acts while a run is in progress.
    void AddTiePoint(double depth, double age);
    void MoveTiePoint(int index, double depth, double age);
    void DeleteTiePoint(int index);
    void DeleteSelected();
    void Undo();
    void Redo();
    void SaveTimeModelClick();
    // Stores `records` as the sub-models' settings (a sweep's setting
    // applied), one undo step under `label`; false when nothing changed or
    // edits are locked.
    bool ApplySettings(const std::vector<SubModelSettings>& records, const std::string& label);

    // The first click of an add: the depth picked on the data chart.
    void PickDepth(double depth);
    void CancelPick();
    std::optional<double> PickedDepth() const { return picked_; }
    // A tie point proposed at `depth` (the age `age` a hint): the mode on,
    // the depth picked and the charts around it; the tie point is added
    // only when the user clicks its age on the "Data and Target" chart.
    void ProposeAt(double depth, double age, const QString& why);

    // The selected tie point (from 0), -1 for none.
    int Selected() const { return selected_; }
    void Select(int index);

    // Brings the table, the marks and the commands up to date with the
    // working state; forgets the undo history when the time model was
    // replaced. Called after every command of the main window.
    void Sync();

    const TiePointHistory& History() const { return history_; }
    TiePointPanel& Panel() { return *panel_; }
    const TiePointMarks& Marks() const { return *marks_; }

    QAction *ModeAction, *UndoAction, *RedoAction, *DeleteAction, *SaveAction, *CancelPickAction;
    QMenu* Menu;
    QToolBar* ToolBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCommands();
    // Runs an edit, an undo or a redo as a command of the main window
    // (errors shown), keeping the charts' visible ranges as the user had
    // them; when it changed the tie points the main window is told so.
    enum class Step { Edit, Undo, Redo };
    void Edit(const std::function<void()>& edit, Step step = Step::Edit);
    bool Busy() const;
    // No edits: during a run or a sweep, and when an outside driver started
    // the program with its three files (its time model is the driver's).
    bool Locked() const;
    void OnClick(LumboChart* chart, const QPointF& pos);
    // Where the dragged tie point lands with the mouse at `pos`.
    QPointF DragTo(const LumboChart& chart, const QPointF& pos, Qt::KeyboardModifiers modifiers) const;
    void OnCellEdited(int index, int column, const QString& text);
    void OnPasted(const QString& text, int index, int column, bool wholeTable);
    void ShowState();

    MainWindow& main_;
    PlotsWindow& plots_;
    TiePointHistory history_;
    std::unique_ptr<TiePointMarks> marks_;
    TiePointPanel* panel_;
    bool modeOn_ = false;
    int selected_ = -1;
    std::optional<double> picked_;
    QString hint_;  // a one-off remark in the banner after a click that did nothing

    // Mouse state: where the left button went down, and the tie point being dragged.
    LumboChart* pressChart_ = nullptr;
    QPointF pressPos_;
    int dragged_ = -1;
    QPointF dragStart_;  // the dragged tie point's (depth, age) when the button went down
    bool dragMoved_ = false;
    Widening widening_;  // what turning the mode on did to the two windows
};

}  // namespace lumbo

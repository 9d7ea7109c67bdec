#pragma once
// The main window: it builds its pages from the pieces that do each job and
// wires them together. The pieces, each in its own file:
//   DataLoading         "Data", "Target", "TimeModel", example sets, solutions, drops
//   PreprocessingPanel  "Pre-Process Data and Target"
//   SettingsPanel       the "DTW" settings of the current sub-model
//   RunController       "Run", "Align all sub-models", "Stop", the progress bar
//   MatrixCharts        the cost and accumulated-cost maps of the last run
//   TimeModelPanel      the sub-model counter, navigation and the time-model chart
//   ProjectCommands     the Project menu, "SaveToFile", closing with unsaved results
//   QualityTools        diagnostics, rates from tie points, Invert, check, sweep
//   TiePointEditor      the "Tie points" mode
//   WholeCoreWindow     "View" > "Whole core", the whole record's views
// Their widgets are their own; the engine reaches the ones it names through
// the View (QtView, bound in its ViewBindings), the others through the
// pieces' own commands and accessors.
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/working_state.h"
#include "ui/file_drop.h"
#include "ui/main_actions.h"
#include "ui/matrix_run.h"

class QSplitter;
class QTabWidget;
class QToolBar;

namespace lumbo {

class DataLoading;
class FileChooser;
class ImportTools;
class MatrixCharts;
class PlotsWindow;
class PreprocessingPanel;
class ProjectCommands;
class QtView;
class QualityTools;
class RunController;
class SettingsPanel;
class StatusLine;
class TiePointEditor;
class TimeModelPanel;
class WholeCoreWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(WorkingState& state, PlotsWindow& plots, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window's creation does: decides externalRun from the argument
    // count, makes the executable's folder current, 100 x 100 zero matrices,
    // inactive colour maps, sub-model 1.
    void Initialise(int argumentCount, const QString& executableFolder);

    WorkingState& State() { return state_; }
    QtView& EngineView() { return *view_; }
    PlotsWindow& Plots() { return plots_; }

    // The pieces.
    DataLoading& Loading() { return *loading_; }
    PreprocessingPanel& Preprocessing() { return *preprocessing_; }
    SettingsPanel& Settings() { return *settings_; }
    RunController& Runs() { return *runs_; }
    MatrixCharts& Matrices() { return *matrices_; }
    TimeModelPanel& TimeModel() { return *timeModel_; }
    ProjectCommands& Project() { return *project_; }
    QualityTools& Quality() { return *quality_; }
    ImportTools& Import() { return *import_; }
    TiePointEditor& TiePointMode() { return *tiePoints_; }
    WholeCoreWindow& WholeCore() { return *wholeCore_; }
    FileChooser& Files() { return *files_; }
    StatusLine& Status() { return *status_; }
    const MainActions& Actions() const { return actions_; }
    // The handles between the pages and the time-model column, and between
    // the "DTW" page's controls and its colour maps.
    QSplitter* ColumnSplitter() const { return columns_; }
    QSplitter* DtwSplitter() const { return dtwSplitter_; }
    bool RunInProgress() const;

    // Replaceable for tests: the file dialogs (an empty name is a cancel) and
    // the modal message box.
    std::function<QString(const QString& proposedName)> openFileDialog;
    std::function<QString(const QString& proposedName)> saveFileDialog;
    std::function<void(const QString& text)> showMessage;
    // A save of `file` as `role` that would overwrite a loaded file is
    // refused: shown, and true returned (ui/save_guard.h).
    bool RefusedSave(const QString& file, const std::string& role);
    // A refusal's message with its line of advice: the message goes to
    // showMessage unchanged, the advice is there meanwhile (MessageAdvice)
    // and the message box shows it as its informative text.
    void ShowMessageWithAdvice(const QString& text, const QString& advice);
    QString MessageAdvice() const { return messageAdvice_; }
    // An error that ended a command: the message box as an error.
    void ShowError(const QString& text);
    // Asked when the window closes with results no project holds: Save,
    // Discard or Cancel.
    std::function<QMessageBox::StandardButton()> askSaveBeforeClose;
    // Asked before a command replaces what is loaded while work is unsaved:
    // Save, Discard or Cancel; `question` says what and asks.
    std::function<QMessageBox::StandardButton(const QString& question)> askSaveBeforeReplacing;
    // Asked before a run that needs more memory than the machine has (the
    // question names both figures): true to start it.
    std::function<bool(const QString& question)> askLargeRun;
    // Asked what dropped files are; empty is a cancel.
    std::function<std::vector<FileRole>(const QStringList& files, const std::vector<FileRole>& proposed)>
        askDropRoles;
    // Asked for an axis unit; empty is a cancel.
    std::function<QString(const QString& question, const QString& current)> askUnit;

    // Runs a command: an error that escapes it is shown in a message box and
    // the program goes on; the windows are brought up to date afterwards.
    void Guarded(const std::function<void()>& command);
    // What follows every command: the charts redrawn, the tie-point mode and
    // the commands' states following the working state.
    void AfterCommand();

    // After a tie-point edit, its undo or redo has changed the time model:
    // the results are in no saved project, the matrix charts name their
    // sub-model by its new number, the status bar says what was done.
    void TiePointsEdited(const QString& what);

    // Renames the data-axis or target-axis unit for this session.
    void RenameUnit(bool target);
    const AxisUnits& Units() const { return units_; }

    // Commands enabled by what is loaded, the selectors showing what is
    // loaded, the matrix charts' captions; nothing while a run owns the
    // working state.
    void UpdateCommandStates();
    // "core7.lumbo[*] - Lumbo, v ..." while a project is shown, the mark
    // while it holds less than the windows do.
    void ShowTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildDataPage();
    QWidget* BuildDtwPage();
    static QWidget* Scrolling(QWidget* page);
    void BuildMenus();
    void LabelCharts();

    WorkingState& state_;
    PlotsWindow& plots_;
    // The view first: every piece binds into it, and the run's queued view
    // plays onto it until the run controller has gone.
    std::unique_ptr<QtView> view_;
    std::unique_ptr<FileChooser> files_;
    std::unique_ptr<QualityTools> quality_;
    ImportTools* import_ = nullptr;  // a child of the window
    std::unique_ptr<DataLoading> loading_;
    std::unique_ptr<ProjectCommands> project_;
    std::unique_ptr<RunController> runs_;
    std::unique_ptr<TiePointEditor> tiePoints_;
    PreprocessingPanel* preprocessing_ = nullptr;
    SettingsPanel* settings_ = nullptr;
    MatrixCharts* matrices_ = nullptr;
    TimeModelPanel* timeModel_ = nullptr;
    WholeCoreWindow* wholeCore_ = nullptr;  // a window of its own, a child of this one
    QTabWidget* pages_ = nullptr;
    QSplitter *columns_ = nullptr, *dtwSplitter_ = nullptr;
    QToolBar* alignmentBar_ = nullptr;
    QMessageBox::Icon messageIcon_ = QMessageBox::Warning;
    QString messageAdvice_;
    StatusLine* status_ = nullptr;
    MainActions actions_;
    AxisUnits units_;
};

}  // namespace lumbo

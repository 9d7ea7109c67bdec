#pragma once
// The main window: loading files and example sets, preprocessing, the
// alignment settings, running and stopping, saving results and projects,
// moving between sub-models, and the time-model and matrix charts.
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "core/working_state.h"
#include "ui/file_drop.h"
#include "ui/loaded_sources.h"
#include "ui/main_actions.h"
#include "ui/matrix_run.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace lumbo {

class LumboChart;
class MatrixColorMap;
class QtView;
class QualityTools;
class StatusLine;
class PlotsWindow;
class TiePointEditor;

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
    bool RunInProgress() const { return running_; }
    TiePointEditor& TiePointMode() { return *tiePoints_; }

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
    // Asked when the window closes with results no project holds: Save,
    // Discard or Cancel.
    std::function<QMessageBox::StandardButton()> askSaveBeforeClose;
    // Asked what dropped files are; empty is a cancel.
    std::function<std::vector<FileRole>(const QStringList& files, const std::vector<FileRole>& proposed)>
        askDropRoles;
    // Asked for an axis unit; empty is a cancel.
    std::function<QString(const QString& question, const QString& current)> askUnit;

    // Runs a command: an error that escapes it is shown in a message box and
    // the program goes on; the charts are brought up to date afterwards.
    void Guarded(const std::function<void()>& command);

    // Writes every chart of both windows as PNG, PDF and SVG (or PNG only)
    // into a folder; returns the files written.
    QStringList SaveAllCharts(const QString& folder, bool pngOnly = false);

    // The desktop's project "Open" (menu, start-up, a dropped project): the
    // project's current sub-model is shown as navigation shows it, with its
    // stored settings in the controls and its two tie points in red.
    void OpenProjectFile(const QString& fileName);
    // The three loads; a successful one is remembered for the selectors,
    // the matrix captions and the proposed result name.
    bool LoadData(const QString& fileName, int exampleIndex = -1);
    bool LoadTarget(const QString& fileName, int solutionIndex = -1);
    bool LoadTimeModel(const QString& fileName);

    // After a tie-point edit, its undo or redo has changed the time model:
    // the results are in no saved project, the matrix charts name their
    // sub-model by its new number, the status bar says what was done.
    void TiePointsEdited(const QString& what);

    // Renames the data-axis or target-axis unit for this session.
    void RenameUnit(bool target);
    const AxisUnits& Units() const { return units_; }

    const LoadedSources& Sources() const { return sources_; }
    const MatrixRun& MatrixCharts() const { return matrices_; }
    bool ResultsUnsaved() const { return resultsUnsaved_; }
    StatusLine& Status() { return *status_; }
    QualityTools& Quality() { return *quality_; }
    const MainActions& Actions() const { return actions_; }
    // Run enabled only with everything loaded, the selectors showing what is
    // loaded, the matrix charts' captions, the menu items following their
    // buttons.
    void UpdateCommandStates();

    // Controls, named as the commands and the engine know them.
    QTabWidget* pages;
    QPushButton *dataButton, *targetButton, *timeModelButton, *runButton, *previousButton, *nextButton,
        *saveResultButton, *stopButton, *processButton, *fullExtentButton, *backToOriginalButton;
    QComboBox *exampleSetBox, *solutionBox, *costMethodBox, *seriesChoiceBox;
    QLineEdit *minRateEdit, *maxRateEdit, *intervalEdit, *windowEdit, *elasticityEdit;
    QLineEdit *filterLowEdit, *filterHighEdit, *filterRollEdit;
    QCheckBox *hiatusesBox, *detrendBox, *tanerBox;
    QLabel *runInfoLabel, *subModelLabel, *subModelCountLabel;
    QProgressBar* progressBar;
    LumboChart *timeModelChart, *costChart, *accumulatedCostChart;
    QCPCurve *ageDepthCurve, *tiePointCurve, *costPathCurve, *accumulatedPathCurve;
    MatrixColorMap *costMap, *accumulatedCostMap;
    QAction *openProjectAction, *saveProjectAction, *saveChartsAction;

    // Commands.
    void DataClicked();                    // "Data"
    void TargetClicked();                  // "Target"
    void TimeModelClicked();               // "TimeModel"
    void RunClicked();                     // "Run"
    void PreviousClicked();                // "<<Previous"
    void NextClicked();                    // "Next>>"
    void SaveResultClicked();              // "SaveToFile"
    void StopClicked();                    // "Stop"
    void ProcessClicked();                 // "Process"
    void FullExtentClicked();              // "Show Full Extent"
    void BackToOriginalClicked();          // "BackToOriginal"
    void ExampleSetSelected(int index);    // example set
    void SolutionSelected(int index);      // astronomical solution
    void SeriesChoiceSelected(int index);  // "Data" / "Target"
    void OpenProjectClicked();             // "Open"
    void SaveProjectClicked();             // "Save as..."
    void SaveChartsClicked();              // "Save all charts..."

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildDataPage();
    QWidget* BuildDtwPage();
    QWidget* BuildRightColumn();
    void BuildMenu();
    void ConnectCommands();
    // The shared open and save dialogs, each offering the name last chosen in
    // it (or the folder last used), with the filters given.
    QString ChooseFileToOpen(const QString& filters);
    QString ChooseFileToSave(const QString& filters);
    bool SaveProjectWithDialog();
    // Disables every command but "Stop" for the run and restores them after.
    void RunWithCommandsLocked(const std::function<void()>& run);
    // After a run: what the matrix charts show, the path cleared with them,
    // the status bar. `completed` is false for a refused, stopped or failed run.
    void AfterRun(bool completed);

    WorkingState& state_;
    PlotsWindow& plots_;
    std::unique_ptr<QtView> view_;
    std::unique_ptr<TiePointEditor> tiePoints_;
    std::unique_ptr<QualityTools> quality_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    QString lastOpenName_, lastSaveName_;
    QString dialogFilters_;
    QMessageBox::Icon messageIcon_ = QMessageBox::Warning;
    QString messageAdvice_;
    StatusLine* status_ = nullptr;
    MainActions actions_;
    AxisUnits units_;
    LoadedSources sources_;
    MatrixRun matrices_;
    bool resultsUnsaved_ = false;
};

}  // namespace lumbo

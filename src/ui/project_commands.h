#pragma once
// The project's commands: "Open" (Ctrl+O), "Save" (Ctrl+S: into the project
// shown, or a new one) and "Save as..." (Ctrl+Shift+S) a project file, "Save
// result..." (Ctrl+Alt+S, also the "DTW" page's "SaveToFile"), "Save all
// charts..." (every chart of both windows as PNG, PDF and SVG), "Open
// recent" (the projects opened or saved lately), and the question before
// closing, or replacing what is loaded, with work no saved file holds.
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace lumbo {

class MainWindow;

class ProjectCommands : public QObject {
    Q_OBJECT
public:
    explicit ProjectCommands(MainWindow& main) : QObject(nullptr), main_(main) {}

    // "SaveToFile" on the "DTW" page.
    QPushButton* BuildSaveResultButton(QWidget* parent);
    // "Open", "Save as...", "Save all charts..." and "Save result..." in the
    // Project menu.
    void AddTo(QMenu* project);

    // The desktop's project "Open" (menu, start-up, a dropped project): the
    // project's current sub-model is shown as navigation shows it, with its
    // stored settings in the controls and its two tie points in red.
    void OpenProjectFile(const QString& fileName);
    // Writes every chart of both windows as PNG, PDF and SVG (or PNG only)
    // into a folder, then the whole-core views as one figure
    // ("whole_core.png"); returns the files written.
    QStringList SaveAllCharts(const QString& folder, bool pngOnly = false);

    // Commands.
    void OpenProjectClicked();  // "Open"
    void SaveClicked();         // "Save"
    void SaveProjectClicked();  // "Save as..."
    void SaveResultClicked();   // "SaveToFile", "Save result..."
    void SaveChartsClicked();   // "Save all charts..."

    // Results no saved project holds: after a run or a tie-point edit, until
    // a project is saved or opened or a new time model loaded.
    bool ResultsUnsaved() const { return unsaved_; }
    void MarkUnsaved() { unsaved_ = true; }
    void MarkSaved() { unsaved_ = false; }
    // The project file the windows show (opened or saved), empty when none
    // is or when data or a time model was loaded since.
    QString ProjectFile() const { return projectFile_; }
    void ForgetProjectFile() { projectFile_.clear(); }

    // "Open recent": the menu lists the recent projects; one that no longer
    // exists is taken off the list with a message.
    QMenu* RecentMenu() const { return recentMenu_; }
    void RefreshRecentMenu();
    void OpenRecent(const QString& fileName);

    // Asked when the main window closes: true when it may close (nothing
    // unsaved, the user discarded it, or saved it).
    bool MayClose();
    // Asked before a command replaces what is loaded (`doing`: "loading
    // data", "opening a project"): true when it may go on (nothing unsaved,
    // the user discarded it, or saved it: the project with "Save", and a
    // posterior drawn with its intervals).
    bool MayReplace(const QString& doing);
    // What no saved file holds, one line each; empty when nothing.
    QStringList UnsavedWork() const;

    // The project name "Save" proposes when no project is shown: the data's
    // (or the example set's) name with ".lumbo", beside the data file.
    QString ProjectProposal() const;
    static constexpr const char* kProjectFilters = "Lumbo projects (*.lumbo);;All files (*)";

    QAction *OpenAction = nullptr, *SaveAction = nullptr, *SaveAsAction = nullptr, *SaveChartsAction = nullptr, *SaveResultAction = nullptr;

private:
    bool SaveProjectWithDialog();
    bool SaveProjectTo(const QString& name);
    // "Save": true when the project was written.
    bool SaveProjectPlain();

    MainWindow& main_;
    QPushButton* saveResult_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QString projectFile_;
    bool unsaved_ = false;
};

}  // namespace lumbo

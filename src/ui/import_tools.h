#pragma once
// The main window's way in for tables as archives hand them out and its way
// out for ages at a user's depths: "Import..." (a button on the "Data" page
// and an item of the "Project" menu) opens the import dialog and loads what
// it read as the data, the target or the time model, as "Data", "Target"
// and "TimeModel" load a file; "Export ages at depths..." (the "Project"
// menu) writes the ages and rates of the result table, and the sweep's
// spread when its band is shown, at the depths of a file the user chooses,
// as the CSV of "lumbo-cli ages".
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace lumbo {

class ImportDialog;
class MainWindow;

class ImportTools : public QObject {
    Q_OBJECT
public:
    explicit ImportTools(MainWindow& main);

    // The "Import..." button, made while the window builds its "Data" page;
    // then the menu items, once the "Project" menu exists.
    QPushButton* BuildImportButton(QWidget* page);
    void Attach(QMenu* project);
    // After every command: the items follow what is loaded.
    void Sync();

    // Commands.
    void ImportClick();
    void ExportAgesClick();

    // Replaceable for tests: shows the dialog until it is closed (its exec
    // by default) and returns its result.
    std::function<int(ImportDialog& dialog)> runImportDialog;
    // Asks which column of a table holds the depths; an empty answer cancels.
    std::function<QString(const QStringList& columns, int proposed)> askDepthColumn;

    QPushButton* ImportButton = nullptr;
    QAction *ImportAction = nullptr, *ExportAgesAction = nullptr;

private:
    // The header lines of the ages CSV: version, the desktop's inputs with
    // their checksums, the settings of every sub-model.
    std::vector<std::string> AgesComments(const std::string& depthsFile, const std::string& depthsColumn) const;

    MainWindow& main_;
};

}  // namespace lumbo

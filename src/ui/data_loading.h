#pragma once
// Loading what is aligned: "Data", "Target" and "TimeModel" (open dialogs),
// "Select Example Set" (Ex0, Ex1, Ex2: data, target and time model), "Select
// Laskar Solution" (an astronomical solution as the target) and files
// dropped on the main window. The selectors show what is loaded; started by
// an outside driver with its three files, the loads are locked.
#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/loaded_sources.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace lumbo {

class MainWindow;

class DataLoading : public QObject {
    Q_OBJECT
public:
    explicit DataLoading(MainWindow& main) : QObject(nullptr), main_(main) {}

    // The three rows of the "Data" page above the preprocessing group.
    QWidget* BuildLoadRows(QWidget* page);

    // The three loads; a successful one is remembered for the selectors, the
    // matrix captions and the proposed result name.
    // `read` loads the series in place of the file's plain reader (the
    // import dialog's table).
    using SeriesRead = std::function<bool()>;
    bool LoadData(const QString& fileName, int exampleIndex = -1, const SeriesRead& read = {});
    bool LoadTarget(const QString& fileName, int solutionIndex = -1, const SeriesRead& read = {});
    bool LoadTimeModel(const QString& fileName, const SeriesRead& read = {});
    // Files dropped on the main window (a project opens).
    void LoadDropped(const QStringList& files);

    // Commands.
    void DataClicked();                  // "Data"
    void TargetClicked();                // "Target"
    void TimeModelClicked();             // "TimeModel"
    void ExampleSetSelected(int index);  // example set
    void SolutionSelected(int index);    // astronomical solution

    // Started by an outside driver: its three files stay loaded.
    void LockForDriver();
    // The selectors show what is loaded.
    void Sync();
    // A project opened: its series come from it.
    void ProjectOpened(const QString& fileName) { sources_.ProjectFrom(fileName); }

    const LoadedSources& Sources() const { return sources_; }

private:
    // Tie points outside the data or the target, in the status bar.
    void SayTiePointsOutside();

    MainWindow& main_;
    LoadedSources sources_;
    QPushButton *data_ = nullptr, *target_ = nullptr, *timeModel_ = nullptr;
    QComboBox *exampleSet_ = nullptr, *solution_ = nullptr;
};

}  // namespace lumbo

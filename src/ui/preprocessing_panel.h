#pragma once
// The "Pre-Process Data and Target" group on the "Data" page: the "Data
// resampling interval", the choice of series with "Invert" beside it,
// "Remove Linear Trend", the "Taner Filter" with "LF", "HF" and "Roll",
// "Process" and "BackToOriginal". Its fields are bound for the engine in the
// windows' View; its commands run the engine's preprocessing.
#include <QGroupBox>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lumbo {

class MainWindow;

class PreprocessingPanel : public QGroupBox {
    Q_OBJECT
public:
    PreprocessingPanel(MainWindow& main, QWidget* parent);

    // Commands.
    void ProcessClicked();                 // "Process"
    void BackToOriginalClicked();          // "BackToOriginal"
    void SeriesChoiceSelected(int index);  // "Data" / "Target"

    // "Data resampling interval" as typed, and the series chosen ("Data" or "Target").
    QString IntervalText() const;
    QString ChosenSeries() const;

private:
    MainWindow& main_;
    QLineEdit *interval_, *filterLow_, *filterHigh_, *filterRoll_;
    QComboBox* seriesChoice_;
    QCheckBox *detrend_, *taner_;
    QPushButton *process_, *backToOriginal_;
};

}  // namespace lumbo

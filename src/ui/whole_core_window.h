#pragma once
// "Lumbo: Whole core": a window of its own with the age-depth model of the
// whole record and what follows from it (whole_core_charts.h), brought up to
// date after every command while it is open. "View" > "Whole core" opens it.
#include <QRect>
#include <QWidget>

class QLabel;

namespace lumbo {

class MainWindow;
class WholeCoreCharts;

// Where the window opens: at its size where the screen allows (smaller where
// it does not), against the screen's right edge and top, so that a main
// window on the left stays partly in view. Client area; `frame` is the room
// the title bar and borders take.
QRect WholeCorePlacement(QSize wanted, QRect screen, QMargins frame);

class WholeCoreWindow : public QWidget {
    Q_OBJECT
public:
    explicit WholeCoreWindow(MainWindow& main);

    // Shows it (placed on its first showing), up to date, in front.
    void ShowWindow();
    // A place given back from the last session: kept at the next showing.
    void KeepPlace() { placed_ = true; }
    bool Placed() const { return placed_; }
    // After every command: redrawn while it is visible.
    void Sync();
    // Redrawn from the working state as it stands.
    void Redraw();
    // "whole_core.png" of "Save all charts...": the four charts in one figure.
    void SaveFigure(const QString& fileName);

    WholeCoreCharts& Charts() const { return *charts_; }
    // "Aligned sub-models: 3 of 5" or what to do to see any.
    QString Summary() const;

private:
    MainWindow& main_;
    WholeCoreCharts* charts_;
    QLabel* summary_;
    bool placed_ = false;
};

}  // namespace lumbo

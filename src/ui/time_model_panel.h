#pragma once
// The main window's right-hand column: "Sub-model i of n", "<<Previous",
// "Next>>", "Show Full Extent" and "Zoom to record", and the time-model chart (the tie points,
// or after a run every data sample's depth against its aligned time, with the
// current sub-model's tie points in red).
#include <QWidget>

class QAction;
class QCPCurve;
class QLabel;
class QMenu;
class QPushButton;

namespace lumbo {

class LumboChart;
class MainWindow;

class TimeModelPanel : public QWidget {
    Q_OBJECT
public:
    TimeModelPanel(MainWindow& main, QWidget* parent);

    // "Previous sub-model" (Page Up), "Next sub-model" (Page Down), "Show
    // full extent" and "Zoom to record" (Ctrl+0) in the Alignment menu.
    void AddTo(QMenu* alignment);

    // Commands.
    void PreviousClicked();    // "<<Previous"
    void NextClicked();        // "Next>>"
    void FullExtentClicked();  // "Show Full Extent"
    void ZoomToRecordClicked();  // "Zoom to record" (record_zoom.h)

    // The warning under the counter follows the tie points: shown while the
    // ages decrease somewhere down-core.
    void Sync();
    QString AgeOrderWarning() const;

    // The time-model chart, for what is drawn over it (tie-point marks, the
    // sensitivity band) and its labels.
    LumboChart* Chart() const { return chart_; }
    QCPCurve* AgeDepthCurve() const { return ageDepth_; }
    QCPCurve* TiePointCurve() const { return tiePoints_; }

    QAction *PreviousAction = nullptr, *NextAction = nullptr, *FullExtentAction = nullptr,
            *ZoomToRecordAction = nullptr;

private:
    MainWindow& main_;
    QLabel *number_, *count_, *ageOrder_;
    QPushButton *previous_, *next_, *fullExtent_, *zoomToRecord_;
    LumboChart* chart_;
    QCPCurve *ageDepth_, *tiePoints_;
};

}  // namespace lumbo

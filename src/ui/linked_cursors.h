#pragma once
// Cursors that follow the mouse from one axis to the other. A depth under
// the mouse on the plots window's "Data" chart is marked at its age on the
// "Data and Target" chart (a vertical line) and on the time-model chart (a
// ring at that depth and age); a time under the mouse on "Data and Target"
// is marked at every depth with that age on "Data" (vertical lines). Ages
// come from the result rows: the aligned ages where a sub-model has been
// aligned, the tie points' linear ages elsewhere. The marks go when the
// mouse leaves the chart, and nothing is read while a run owns the state.
#include <QObject>
#include <vector>

class QCPItemStraightLine;
class QCPItemTracer;
class QEvent;
class QMouseEvent;

namespace lumbo {

class LumboChart;
class MainWindow;
class PlotsWindow;

class LinkedCursors : public QObject {
    Q_OBJECT
public:
    // A child of the main window.
    LinkedCursors(MainWindow& main, PlotsWindow& plots);

    // What the mouse does, callable as such.
    void HoverDepth(double depth);  // on "Data"
    void HoverAge(double age);      // on "Data and Target"
    void Clear();

    // The marks shown: the age marked from a depth (not-a-number when none),
    // the depths marked from an age.
    double MarkedAge() const { return markedAge_; }
    std::vector<double> MarkedDepths() const;
    QCPItemStraightLine* AgeLine() const { return ageLine_; }
    QCPItemTracer* TimeModelMark() const { return timeModelMark_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseOnData(QMouseEvent* event);
    void MouseOnDataTarget(QMouseEvent* event);
    QCPItemStraightLine* DepthLine(size_t k);
    void Hide();  // the marks, without repainting
    void Replot();

    MainWindow& main_;
    LumboChart *data_, *dataTarget_, *timeModel_;
    QCPItemStraightLine* ageLine_;
    QCPItemTracer* timeModelMark_;
    std::vector<QCPItemStraightLine*> depthLines_;
    double markedAge_;
    size_t markedDepths_ = 0;
};

}  // namespace lumbo

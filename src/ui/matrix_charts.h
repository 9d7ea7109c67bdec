#pragma once
// The "DTW" page's two colour maps: the local costs and the accumulated
// costs of the last finished run (blue cheap, yellow expensive or not
// allowed) with its warping path in white, a colour bar under each and a
// caption naming the run ("Sub-model 11 of 22, Ex0"). They keep showing that
// run's cells while the working state moves on to other sub-models, other
// data or other tie points, and show nothing after a refused or stopped run.
#include <QWidget>

#include "ui/matrix_run.h"

class QCPCurve;

class QSplitter;

namespace lumbo {

class LumboChart;
class MatrixColorMap;
class QtView;

class MatrixCharts : public QWidget {
    Q_OBJECT
public:
    MatrixCharts(WorkingState& state, QtView& view, QWidget* parent);
    // The handles between the maps (their positions are remembered).
    QSplitter* Splitter() const { return splitter_; }

    // Axis titles and read-outs in the units given.
    void Label(const AxisUnits& units);

    // Before a run starts to fill the matrices: the maps ask for no cell
    // until a run has finished.
    void RunStarting();
    // After a run: a completed one is the run the maps now show (a zoom into
    // matrices of another shape is reset); after a refused or stopped one
    // the maps, emptied or partly computed, show nothing, path included.
    void RunEnded(bool completed, const QString& dataSet);
    // After a tie-point edit: the run's sub-model by its new number, or
    // marked as one the edit took away.
    void FollowTiePoints();
    // The captions say which run the maps show.
    void Sync();

    // Another map beside the two (the path probability of a posterior).
    void AddBeside(QWidget* map);

    const MatrixRun& Run() const { return run_; }
    bool Showing() const;

private:
    WorkingState& state_;
    QtView& view_;
    LumboChart *cost_, *accumulated_;
    MatrixColorMap *costMap_, *accumulatedMap_;
    QCPCurve *costPath_, *accumulatedPath_;
    QSplitter* splitter_ = nullptr;
    MatrixRun run_;
};

}  // namespace lumbo

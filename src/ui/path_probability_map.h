#pragma once
// The path probability of a posterior: how often its sampled paths cross
// each cell of one sub-model's lattice (target samples across, data samples
// up, as on the cost maps), as a colour map with its bar, beside the
// accumulated cost. Large lattices are shown in bins of cells; a bin's
// value is the share of paths that cross any of its cells.
#include <QWidget>

#include "posterior/interval_paths.h"

class QCPColorMap;
class QCPColorScale;
class QCPCurve;

namespace lumbo {

class LumboChart;

class PathProbabilityMap : public QWidget {
    Q_OBJECT
public:
    explicit PathProbabilityMap(QWidget* parent);

    // The paths of sub-model `subModel` of `subModels`; shown from now on.
    void Show(const posterior::IntervalPaths& paths, int subModel, int subModels);
    void Clear();
    bool Shown() const { return shown_; }

    LumboChart* Chart() const { return chart_; }
    QCPColorMap* Map() const { return map_; }
    // Bins of the last map: cells per bin along the target and the data axes.
    int RowStep() const { return rowStep_; }
    int ColStep() const { return colStep_; }

    // At most this many bins along each axis.
    static constexpr int kMostBins = 400;

private:
    LumboChart* chart_;
    QCPColorMap* map_;
    QCPColorScale* bar_;
    QCPCurve* frame_;  // invisible: the lattice's corners, which set the chart's ranges
    bool shown_ = false;
    int rowStep_ = 1, colStep_ = 1;
};

}  // namespace lumbo

#pragma once
// What the two matrix charts show: the run that filled the matrices, its
// sub-model and data set, and the depth and time of every matrix row and
// column, kept while the working state moves on to other sub-models.
#include <QString>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

class MatrixColorMap;

struct MatrixRun {
    bool shown = false;
    int subModel = 0;
    int subModels = 0;
    QString dataSet;
    std::vector<double> targetTimes;                    // targetGridTimes: target sample -> time
    std::vector<double> dataDepths;                     // gridDepths: data sample -> depth
    double depth0 = 0, age0 = 0, depth1 = 0, age1 = 0;  // the sub-model's two tie points
    bool earlier = false;  // a tie-point edit has taken its sub-model away since

    // "Sub-model 3 of 22, Ex0" ("Old sub-model 3 of 22, Ex0" once a
    // tie-point edit has taken it away); empty when no matrices are shown.
    QString Caption() const;
};

// The run that has just filled the matrices of the working state.
MatrixRun RecordMatrixRun(const WorkingState& state, const QString& dataSet);

// After a tie-point edit: the run's sub-model by its number among the new
// sub-models (the one between the same two tie points), or marked as one
// the edit took away.
void FollowTiePoints(MatrixRun& run, const WorkingState& state);

// Units of the two axes, "m" and "ka" until the user renames them.
struct AxisUnits {
    QString data = "m";
    QString target = "ka";
    QString Rate() const { return data + "/" + target; }
};

// Status-bar text for a point (x, y) of a matrix chart: the target and data
// sample under it (rounded as the colour map rounds), their time and depth,
// and the value the map paints there, asked of the map's own handler.
QString MatrixReadout(const QString& chartName, const QString& valueName, const MatrixColorMap& map,
                      const MatrixRun& run, const AxisUnits& units, double x, double y);

// A number for the status bar: up to 7 significant digits.
QString ReadoutNumber(double v);

}  // namespace lumbo

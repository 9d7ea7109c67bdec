#pragma once
// Editing the tie points of the loaded time model: a whole new list of tie
// points is taken as loading that time model would take it, except that every
// sub-model whose two tie points are unchanged keeps its settings record and
// its result rows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Tie points in order: depths (data axis) and ages (target axis).
struct TiePoints {
    std::vector<double> depths;
    std::vector<double> ages;

    size_t Count() const { return depths.size(); }
    bool operator==(const TiePoints& o) const { return depths == o.depths && ages == o.ages; }
    bool operator!=(const TiePoints& o) const { return !(*this == o); }
};

// The tie points of the working state (empty when no time model is loaded).
TiePoints CurrentTiePoints(const WorkingState& state);

// The list with (depth, age) inserted where its depth belongs; a tie point
// at the same depth stays, so the result is refused as a repeated depth.
TiePoints WithTiePointAdded(const TiePoints& points, double depth, double age);
// The list with tie point `index` (from 0) at (depth, age), in its place.
TiePoints WithTiePointMoved(const TiePoints& points, size_t index, double depth, double age);
// The list without tie point `index` (from 0).
TiePoints WithTiePointRemoved(const TiePoints& points, size_t index);
// The list with every tie point of `added` inserted by depth; one at the
// depth of an existing tie point gives that tie point its age.
TiePoints WithTiePointsMerged(const TiePoints& points, const TiePoints& added);
// The same tie points ordered by depth (equal depths keep their order).
TiePoints SortedByDepth(const TiePoints& points);

// Why the list cannot be a time model, by the time-model loader's rules: at
// least two tie points, finite numbers, increasing depths, no two consecutive
// tie points (nor the first and the last) at the same age. Empty when it can.
std::string TiePointProblem(const TiePoints& points);

// What an edit takes away from one sub-model and can give back later (undo):
// its two tie points, its settings record and columns 1 and 3 of the result
// rows whose depths lie inside it.
struct SubModelMemory {
    double depth0 = 0, age0 = 0, depth1 = 0, age1 = 0;
    SubModelSettings record;
    int32_t firstRow = 0;              // result row of rowDepths[0]
    std::vector<double> rowDepths;     // the rows' depths, to check they still belong to the loaded data
    std::vector<double> times;         // column 1
    std::vector<double> targetValues;  // column 3
};

struct TiePointEditOutcome {
    bool applied = false;
    // Sub-models of the previous list that the new list no longer has.
    std::vector<SubModelMemory> removed;
    // New sub-models (numbered from 1) that went back to the tie points'
    // linear mapping with a default settings record.
    std::vector<int32_t> reset;
    // New sub-models (from 1) that got their settings and rows back from a memory.
    std::vector<int32_t> restored;
};

// Makes `points` the time model. Needs data and target ("Import Data and
// Target first!" is shown and nothing happens otherwise); a list that
// TiePointProblem refuses throws InputError with that reason, before
// anything changes.
//
// A sub-model of the new list whose two tie points (depth and age, both)
// bound a sub-model of the previous list keeps that sub-model's settings
// record and result rows. One whose tie points match a memory in `restore`
// (and whose rows the memory still fits) gets that memory back. Every other
// sub-model gets the default settings record of the new time model and the
// tie points' linear mapping in its rows, as loading the time model would
// give them; so do the rows outside the first and the last tie point. A row
// at a tie depth shared by a kept and a reset sub-model keeps its value; one
// that a memory holds gets the memory's value. Columns 0 and 2 of the result
// table do not change.
//
// minRate and maxRate take the new time model's default limits. The current
// sub-model stays the same sub-model when it is kept (its number may change;
// the "DTW" controls are left as they are); otherwise the new sub-model that
// covers the middle of the previous current sub-model becomes current and its
// settings record is shown in the "DTW" controls. The current sub-model is
// resampled; the sub-model display, the time-model chart (every data sample
// at its time in the result table, and the current sub-model's tie points),
// the sedimentation-rate steps of the new tie points and the data on the
// target axis are redrawn. Chart ranges, the matrices and their colour maps
// are left as they are. A `current` from 1 to the number of new sub-models
// chooses the current sub-model instead (undo goes back to where it was).
TiePointEditOutcome ApplyTiePoints(WorkingState& state, View& view, const TiePoints& points,
                                   const std::vector<SubModelMemory>& restore = {}, int32_t current = 0);

}  // namespace lumbo

#pragma once
// Reading the result rows both ways, for cursors that follow the mouse from
// one axis to the other: the age at a depth, and the depths at an age. The
// rows hold every data sample's aligned age where its sub-model has been
// aligned and the tie points' linear age elsewhere; between two samples the
// age is taken as linear.
#include <vector>

#include "core/working_state.h"

namespace lumbo {

// Not-a-number outside the data's depths, or without one result row per
// data sample.
double AgeAtDepth(const WorkingState& state, double depth);

// Every depth at which the record has this age, shallowest first: one where
// the ages rise through it, both ends of an interval that stays at it (a
// hiatus); none outside the ages of the rows.
std::vector<double> DepthsAtAge(const WorkingState& state, double age);

}  // namespace lumbo

#pragma once
// "Zoom to record": the time-model chart shows the record itself, the data's
// depths across and the ages the time model gives them up, with a small
// margin, rather than everything the target spans; the plots window's
// charts follow (the data's depths, the record's ages). "Show Full Extent"
// stays as it is beside it.
#include <QString>

#include "core/working_state.h"

namespace lumbo {

class MainWindow;

struct RecordSpan {
    double depthLo = 0, depthHi = 0;  // the data's first and last depth
    double ageLo = 0, ageHi = 0;      // the smallest and largest age of its result rows
    bool Valid() const { return depthLo < depthHi && ageLo <= ageHi; }
};

// The span of the record as the result rows place it (aligned ages where
// aligned, the tie points' linear ages elsewhere); not Valid without data,
// a time model and one result row per data sample.
RecordSpan RecordSpanOf(const WorkingState& state);

// `span` widened by `fraction` of its size on every side (an age span of
// no size by a small amount of its own).
RecordSpan WithMargin(const RecordSpan& span, double fraction);

// The command: "Import Data, Target and Time Model first!" when something
// is not loaded.
void ZoomToRecord(MainWindow& main);

}  // namespace lumbo

#pragma once
// The binary project file: the parameter layout followed by the series, the
// current sub-model's resampled series, the tie points and the result table,
// every value stored bit for bit.
#include <string>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// The bytes of the project file; throws LumboError when arrays that share a
// count differ in length or Result does not have one row of 4 per data
// sample.
std::string EncodeProject(const WorkingState& state);

// Writes the project file (an existing file is replaced whole). Shows "Import
// Data, Target and Time Model first!" and writes nothing, returning false,
// when one of them is not loaded. Every count written is the length of the
// arrays it introduces; throws LumboError when arrays that share a count
// differ in length or Result does not have one row of 4 per data sample.
bool SaveProject(const WorkingState& state, View& view, const std::string& fileName);

// Replaces the saved part of the working state with the file's content and
// redraws the series from it. The whole file is read and checked first: a
// negative count, fewer than 2 tie points, a current sub-model outside the
// time model, a cost method other than 0 or 1, or a length that differs from
// what the counts need is refused with InputError before anything changes;
// so are series and tie points that the text loaders would refuse (values
// that are not finite, fewer than two samples, data positions that do not
// strictly increase, a repeated target position, values all equal, tie
// points whose depths do not increase or whose consecutive times coincide).
// The file is read as far as its counts say and no further.
// gridTimes becomes gridCount zeros; Cost, D and the interpolants stay as they
// were.
void OpenProject(WorkingState& state, View& view, const std::string& fileName);

}  // namespace lumbo

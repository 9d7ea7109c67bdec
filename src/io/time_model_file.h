#pragma once
// Writing the time model as the two-column text file the time-model loader
// reads: one "depth age" line per tie point, LF line ends.
#include <string>

#include "core/tie_point_edit.h"
#include "core/working_state.h"

namespace lumbo {

// The file's text: each number in the shortest form that reads back as the
// same double, so that loading the file gives the same tie points exactly.
std::string FormatTimeModel(const TiePoints& points);

// Writes the loaded time model to `fileName` through the atomic writer (a
// failed save leaves an existing file whole). Throws LumboError when no time
// model is loaded, FileError when the file cannot be written.
void SaveTimeModel(const WorkingState& state, const std::string& fileName);

}  // namespace lumbo

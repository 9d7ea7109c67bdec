#pragma once
// What a run started by an outside driver (the program's four arguments)
// leaves for it in the current folder after every completed run: the
// parameter file "Lumbo_Params", then the result file "Lumbo_Result.txt".
#include "core/working_state.h"

namespace lumbo {

void SaveDriverFiles(const WorkingState& state);

}  // namespace lumbo

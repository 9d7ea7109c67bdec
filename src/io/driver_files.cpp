/*
 * Saves the parameter file, then the result file, under fixed names in the current folder.
 */
#include "io/driver_files.h"

#include "io/param_file.h"
#include "io/result_file.h"

namespace lumbo {

void SaveDriverFiles(const WorkingState& state) {
    SaveParams(state, "Lumbo_Params");
    SaveResult(state, "Lumbo_Result.txt");
}

}  // namespace lumbo

/*
 * Sets a new working state's resources folder, 100 x 100 matrices and first sub-model.
 */
#include "core/working_state.h"

namespace lumbo {

void InitialiseWorkingState(WorkingState& state) {
    state.resourcesFolder = "../Resources/";
    state.cost.Resize(100, 100);
    state.accumulated.Resize(100, 100);
    state.currentSubModel = 1;
}

}  // namespace lumbo

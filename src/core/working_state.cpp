#include "core/working_state.h"

namespace lumbo {

void InitialiseWorkingState(WorkingState& state) {
    state.PathToResources = "../Resources/";
    state.Cost.Resize(100, 100);
    state.D.Resize(100, 100);
    state.TModel_I = 1;
}

}  // namespace lumbo

/*
 * Refuses a non-numeric interval, then copies the state with the interval read from its control.
 */
#include "quality/model_snapshot.h"

#include "core/controls.h"

namespace lumbo {

ModelSnapshot TakeSnapshot(const WorkingState& state, const View& view) {
    RefuseOutOfRange(view, {Control::DataInterval});
    return ModelSnapshot{state, ReadNumberControl(view, Control::DataInterval)};
}

}  // namespace lumbo

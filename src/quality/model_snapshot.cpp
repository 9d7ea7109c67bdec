#include "quality/model_snapshot.h"

namespace lumbo {

ModelSnapshot TakeSnapshot(const WorkingState& state, const View& view) {
    ModelSnapshot snapshot{state, MemoryView()};
    for (Control c : {Control::MinRate, Control::MaxRate, Control::DataInterval, Control::WindowLength,
                      Control::Elasticity, Control::FilterLow, Control::FilterHigh, Control::FilterRoll}) {
        snapshot.controls.SetText(c, view.Text(c));
    }
    for (Control c : {Control::AllowHiatuses, Control::RemoveTrend, Control::TanerFilter}) {
        snapshot.controls.SetChecked(c, view.Checked(c));
    }
    for (Control c : {Control::CostMethod, Control::SeriesChoice}) {
        snapshot.controls.SetSelectedIndex(c, view.SelectedIndex(c));
    }
    return snapshot;
}

}  // namespace lumbo

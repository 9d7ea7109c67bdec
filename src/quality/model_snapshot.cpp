#include "quality/model_snapshot.h"

namespace lumbo {

ModelSnapshot TakeSnapshot(const WorkingState& state, const View& view) {
    ModelSnapshot snapshot{state, MemoryView()};
    for (Control c : {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5,
                      Control::LabeledEdit1, Control::LabeledEdit2, Control::LabeledEdit3}) {
        snapshot.controls.SetText(c, view.Text(c));
    }
    for (Control c : {Control::CheckBox1, Control::CheckBox2, Control::CheckBox3}) {
        snapshot.controls.SetChecked(c, view.Checked(c));
    }
    for (Control c : {Control::ComboBox3, Control::ComboBox4}) {
        snapshot.controls.SetSelectedIndex(c, view.SelectedIndex(c));
    }
    return snapshot;
}

}  // namespace lumbo

#include "core/memory_view.h"

namespace lumbo {

MemoryView::MemoryView() {
    text_ = {
        {Control::Edit1, "1"},        {Control::Edit2, "20"},          {Control::Edit3, "0.01"},
        {Control::Edit4, "1"},        {Control::Edit5, "100"},         {Control::LabeledEdit1, "0"},
        {Control::LabeledEdit2, "0.5"}, {Control::LabeledEdit3, "10"}, {Control::Label8, "Time elapsed"},
        {Control::Label10, "1"},      {Control::Label12, "1"},
    };
    selected_ = {{Control::ComboBox3, 0}, {Control::ComboBox4, 0}};
    enabled_ = {{Control::Button5, false}, {Control::Button6, false}};
}

std::string MemoryView::Text(Control control) const {
    auto it = text_.find(control);
    return it == text_.end() ? std::string() : it->second;
}
void MemoryView::SetText(Control control, const std::string& text) { text_[control] = text; }

bool MemoryView::Checked(Control control) const {
    auto it = checked_.find(control);
    return it != checked_.end() && it->second;
}
void MemoryView::SetChecked(Control control, bool checked) { checked_[control] = checked; }

int MemoryView::SelectedIndex(Control control) const {
    auto it = selected_.find(control);
    return it == selected_.end() ? -1 : it->second;
}
void MemoryView::SetSelectedIndex(Control control, int index) { selected_[control] = index; }

void MemoryView::SetEnabled(Control control, bool enabled) { enabled_[control] = enabled; }
bool MemoryView::Enabled(Control control) const {
    auto it = enabled_.find(control);
    return it == enabled_.end() || it->second;
}

void MemoryView::SetProgress(int minimum, int maximum, int step, int position) {
    progressMinimum_ = minimum;
    progressMaximum_ = maximum;
    progressStep_ = step;
    progressPosition_ = position;
}

}  // namespace lumbo

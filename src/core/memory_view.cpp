/*
 * Keeps each kind of control state in its own map and seeds the maps in the constructor with the
 * start-up values. A read of a control that was never written gets the default of its map.
 */
#include "core/memory_view.h"

namespace lumbo {

MemoryView::MemoryView() {
    text_ = {
        {Control::MinRate, "1"},        {Control::MaxRate, "20"},      {Control::DataInterval, "0.01"},
        {Control::WindowLength, "1"},   {Control::Elasticity, "100"},  {Control::FilterLow, "0"},
        {Control::FilterHigh, "0.5"},   {Control::FilterRoll, "10"},   {Control::RunInfo, "Time elapsed"},
        {Control::SubModelNumber, "1"}, {Control::SubModelCount, "1"},
    };
    // Previous and Next start disabled, while any control missing from enabled_ reads as enabled.
    selected_ = {{Control::CostMethod, 0}, {Control::SeriesChoice, 0}};
    enabled_ = {{Control::PreviousButton, false}, {Control::NextButton, false}};
}

std::string MemoryView::Text(Control control) const {
    auto it = text_.find(control);
    // Unset text reads as an empty string, an unset check box as unchecked and an unset selection
    // as -1.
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

// Range and step are stored as given, with no check that minimum, maximum and position agree.
void MemoryView::SetProgress(int minimum, int maximum, int step, int position) {
    progressMinimum_ = minimum;
    progressMaximum_ = maximum;
    progressStep_ = step;
    progressPosition_ = position;
}

}  // namespace lumbo

/*
 * Turns the texts of the main window's number controls into checked long double and 32-bit values,
 * and writes settings back into those controls. Error messages are built from each control's
 * caption. A number text is first tested against the range of a double, so a text that is too
 * large or too small gets a range message before any "not a number" one. A whole-number text that
 * ParseInt32 rejects gets the 32-bit limit. The writers keep WorkingState's costMethod and the
 * sub-model counter in step with what the view shows.
 */
#include "core/controls.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

std::string ControlCaption(Control control) {
    switch (control) {
        case Control::MinRate:
            return "Min Sed. Rate";
        case Control::MaxRate:
            return "Max Sed. Rate";
        case Control::DataInterval:
            return "Data resampling interval";
        case Control::WindowLength:
            return "Window length";
        case Control::Elasticity:
            return "Elasticity (dv/dt)";
        case Control::FilterLow:
            return "LF";
        case Control::FilterHigh:
            return "HF";
        case Control::FilterRoll:
            return "Roll";
        // Controls without a caption of their own are named "Setting" in messages.
        default: return "Setting";
    }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [blanks] [sign] digits [blanks]: a whole number, whatever its size.
bool IsWholeNumberText(const std::string& text) {
    size_t i = text.find_first_not_of(" \t\r\n");
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (i == std::string::npos) return false;
    // The sign is optional; the check after it refuses a lone sign such as "-" or " + ", while "
    // -12 " passes.
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i > end) return false;
    for (; i <= end; ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

// True when the digits before any exponent are all 0: the text names 0.
bool NamesZero(const std::string& text) {
    for (char c : text) {
        // Only the digits before the exponent count, so "0.0e-400" names 0 while "1e-400" does
        // not.
        if (c == 'e' || c == 'E') break;
        if (IsDigit(c) && c != '0') return false;
    }
    return true;
}

// Decimal text naming a number a double cannot hold: beyond its largest
// magnitude (or even the extended range), or so small that it would become 0.
bool BeyondDouble(const std::string& text) {
    if (!IsDecimalNumberText(text)) return false;
    const auto value = ParseDecimal(text);
    // The text is known to be decimal, so a failed parse is taken as a number beyond even the
    // extended range.
    if (!value) return true;
    const double d = static_cast<double>(*value);
    // Example: "1e400" converts to infinity, and "1e-400" converts to 0 while naming a nonzero
    // number; both are refused, while "0e-400" passes.
    return !std::isfinite(d) || (d == 0 && !NamesZero(text));
}

InputError OutOfRange(const std::string& caption, const std::string& text) {
    return InputError(caption + ": \"" + text +
                      "\" is beyond the range of numbers (from about 4.9E-324 to 1.8E308 in magnitude, or 0)");
}

InputError OutOf32Bits(Control control, const std::string& text) {
    // Any '-' in the text picks the "too small" wording and the negative limit.
    const bool negative = text.find('-') != std::string::npos;
    return InputError(ControlCaption(control) + ": \"" + text + "\" is too " + (negative ? "small" : "large") +
                      ": the " + (negative ? "smallest" : "largest") + " whole number allowed is " +
                      (negative ? "-2147483648" : "2147483647"));
}

}  // namespace

long double ReadNumberText(const std::string& caption, const std::string& text) {
    // The range test comes first, so an out-of-range number is never reported as "not a number".
    if (BeyondDouble(text)) throw OutOfRange(caption, text);
    const auto value = ParseDecimal(text);
    if (!value) throw InputError(caption + ": \"" + text + "\" is not a number");
    return *value;
}

long double ReadNumberControl(const View& view, Control control) {
    return ReadNumberText(ControlCaption(control), view.Text(control));
}

int32_t ReadIntegerControl(const View& view, Control control) {
    return ReadIntegerText(control, view.Text(control));
}

int32_t ReadIntegerText(Control control, const std::string& text) {
    const auto value = ParseInt32(text);
    if (!value) {
        // Example: "3000000000" is a whole number beyond 32 bits, so it is refused as too large;
        // "1.5" or "abc" get "not a whole number".
        if (IsWholeNumberText(text)) throw OutOf32Bits(control, text);
        throw InputError(ControlCaption(control) + ": \"" + text + "\" is not a whole number");
    }
    return *value;
}

void RefuseOutOfRange(const View& view, std::initializer_list<Control> numbers, std::initializer_list<Control> wholeNumbers) {
    for (Control c : numbers) {
        const std::string text = view.Text(c);
        if (BeyondDouble(text)) throw OutOfRange(ControlCaption(c), text);
    }
    for (Control c : wholeNumbers) {
        const std::string text = view.Text(c);
        // Only whole-number texts that ParseInt32 rejects are refused here; "1.5" passes and fails
        // later, when a command converts it.
        if (!ParseInt32(text) && IsWholeNumberText(text)) throw OutOf32Bits(c, text);
    }
}

void SelectCostMethod(WorkingState& state, View& view, int index) {
    view.SetSelectedIndex(Control::CostMethod, index);
    state.costMethod = index;
}

void ShowSettingsRecord(WorkingState& state, View& view, const SubModelSettings& record) {
    view.SetText(Control::MinRate, FormatGeneral(record.minRate));
    view.SetText(Control::MaxRate, FormatGeneral(record.maxRate));
    view.SetText(Control::WindowLength, std::to_string(record.windowLength));
    view.SetChecked(Control::AllowHiatuses, record.allowHiatuses);
    // Goes through SelectCostMethod so that state.costMethod changes with the control, which is
    // why the state is not const.
    SelectCostMethod(state, view, record.costMethod);
    view.SetText(Control::Elasticity, FormatGeneral(record.elasticity));
}

void ShowSubModelDisplay(const WorkingState& state, View& view) {
    // With fewer than two tie points, one sub-model is still shown; five tie points give four.
    const int32_t subModels = state.tiePointCount >= 2 ? state.tiePointCount - 1 : 1;
    view.SetText(Control::SubModelNumber, std::to_string(state.currentSubModel));
    view.SetText(Control::SubModelCount, std::to_string(subModels));
    view.SetEnabled(Control::PreviousButton, state.currentSubModel > 1);
    // With five tie points, Next>> is enabled while the current sub-model is below 4, and
    // <<Previous is enabled from the second sub-model on.
    view.SetEnabled(Control::NextButton, state.currentSubModel < state.tiePointCount - 1);
}

}  // namespace lumbo

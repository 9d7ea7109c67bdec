/*
 * Turns the keyword dicts from Python into typed settings and preprocessing choices. Number texts
 * go through the same readers as the command line, with each field's caption used for errors. Word
 * options are matched against fixed spellings. A key that is absent or None leaves its setting
 * unset. TakeKeywordSettings checks rate_band against min_rate and max_rate only after every key
 * is read.
 */
#include "keyword_settings.h"

#include "binding_errors.h"
#include "core/controls.h"
#include "core/numbers.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Absent and None both give nullopt; any other value must cast to a Python str, or pybind11 throws
// a cast error.
std::optional<std::string> TextOf(const py::dict& options, const char* key) {
    if (!options.contains(key) || options[key].is_none()) return std::nullopt;
    return py::cast<std::string>(options[key]);
}

}  // namespace

KeywordSettings TakeKeywordSettings(const py::dict& options) {
    KeywordSettings k;
    SettingsOverrides& o = k.overrides;
    // Reads one optional number, passing its control's caption so that any error from
    // ReadNumberText names the field.
    const auto number = [&](const char* key, Control field) -> std::optional<long double> {
        const auto text = TextOf(options, key);
        if (!text) return std::nullopt;
        return ReadNumberText(ControlCaption(field), *text);
    };
    if (const auto text = TextOf(options, "interval")) {
        o.interval = ReadNumberText(ControlCaption(Control::DataInterval), *text);
        // The text is kept as typed beside its parsed value, so the loaders can put it into the
        // interval field.
        k.intervalText = *text;
    }
    o.minRate = number("min_rate", Control::MinRate);
    o.maxRate = number("max_rate", Control::MaxRate);
    o.elasticity = number("elasticity", Control::Elasticity);
    // The window is read as an integer, and is checked by its control rather than by its caption.
    if (const auto text = TextOf(options, "window")) o.window = ReadIntegerText(Control::WindowLength, *text);
    if (options.contains("rate_band") && !options["rate_band"].is_none()) {
        const auto band = py::cast<std::pair<std::string, std::string>>(options["rate_band"]);
        const auto lo = ParseDecimal(band.first), hi = ParseDecimal(band.second);
        // The negated comparisons also fail on any value that compares false both ways, such as
        // NaN. Example: ("0.5", "2") passes, but ("2", "2") fails because hi is not above lo.
        if (!lo || !hi || !(*lo > 0) || !(*hi > *lo)) {
            throw UsageError("rate_band needs two numbers with 0 < lo < hi, not \"" + band.first + "\" \"" +
                             band.second + "\"");
        }
        o.band = RateBand{static_cast<double>(*lo), static_cast<double>(*hi), false};
    }
    if (const auto m = TextOf(options, "method")) {
        // Only the lower-case and capitalised spellings are accepted; "EUCLIDE" is a UsageError.
        if (*m == "euclide" || *m == "Euclide") o.method = kEuclide;
        else if (*m == "correlation" || *m == "Correlation") o.method = kCorrelation;
        else throw UsageError("method takes \"euclide\" or \"correlation\", not \"" + *m + "\"");
    }
    if (options.contains("hiatuses") && !options["hiatuses"].is_none()) o.hiatuses = py::cast<bool>(options["hiatuses"]);
    if (const auto m = TextOf(options, "matrices")) {
        if (*m == "auto") o.matrices = MatrixMode::Auto;
        else if (*m == "full") o.matrices = MatrixMode::Full;
        else if (*m == "lean") o.matrices = MatrixMode::Lean;
        else throw UsageError("matrices takes \"full\", \"lean\" or \"auto\", not \"" + *m + "\"");
    }
    // Only rate_band together with either bound is refused; min_rate with max_rate alone is fine.
    if (o.band && (o.minRate || o.maxRate)) {
        throw UsageError("rate_band cannot be combined with min_rate or max_rate");
    }
    return k;
}

PrepKeywords TakePrepKeywords(const py::dict& options) {
    PrepKeywords p;
    if (options.contains("invert")) {
        // Each listed series index sets its flag, so listing one twice changes nothing.
        for (const py::handle series : options["invert"]) p.invert[py::cast<int>(series)] = true;
    }
    if (options.contains("detrend")) {
        for (const py::handle series : options["detrend"]) p.steps[py::cast<int>(series)].detrend = true;
    }
    if (options.contains("taner")) {
        // taner maps a series index to an (LF, HF, Roll) tuple of texts, kept as typed for the
        // filter fields; a series also listed in detrend gets both steps.
        for (const auto& [series, band] : py::cast<py::dict>(options["taner"])) {
            SeriesSteps& s = p.steps[py::cast<int>(series)];
            const auto texts = py::cast<std::tuple<std::string, std::string, std::string>>(band);
            s.taner = true;
            s.lf = std::get<0>(texts);
            s.hf = std::get<1>(texts);
            s.roll = std::get<2>(texts);
        }
    }
    return p;
}

}  // namespace lumbo::python

#pragma once
// The keyword arguments of align, check and sweep, named like the command
// line's options (min_rate for --min-rate ...), taken into the same typed
// settings with the same rules. The Python side hands every number over as
// the text a user would type (a float as its shortest exact form, so 0.1 is
// "0.1", read in extended precision as "--min-rate 0.1" is), and the series
// as 0 (data) or 1 (target).
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "quality/settings_overrides.h"

namespace lumbo::python {

struct KeywordSettings {
    SettingsOverrides overrides;
    // The interval as typed: the loaders resample with it, as the "Data
    // resampling interval" field would hold it.
    std::optional<std::string> intervalText;
};

// "Remove Linear Trend", "Taner Filter" and its "LF", "HF" and "Roll" texts
// for one series.
struct SeriesSteps {
    bool detrend = false;
    bool taner = false;
    std::string lf, hf, roll;
};

struct PrepKeywords {
    bool invert[2] = {false, false};  // data, target
    SeriesSteps steps[2];
};

// interval, min_rate, max_rate, rate_band, window, method, elasticity,
// hiatuses, matrices. A text that is not a number, or that its field cannot
// hold, is an InputError naming the field; a method or matrix mode that is
// none of the words, a band without 0 < lo < hi, or a band with min_rate or
// max_rate, a UsageError.
KeywordSettings TakeKeywordSettings(const pybind11::dict& options);

// invert, detrend, taner.
PrepKeywords TakePrepKeywords(const pybind11::dict& options);

}  // namespace lumbo::python

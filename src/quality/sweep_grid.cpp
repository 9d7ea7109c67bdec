/*
 * Parses a sweep grid written as key=value,...;... into lists of bands, windows, methods,
 * elasticities and hiatus choices. Repeated values are merged, and each absent key is filled with
 * one default. CountGrid counts combinations with saturation, keeping correlation with window 1
 * apart. RefuseOversizedGrid throws when the remaining combinations exceed a limit. ExpandGrid
 * produces one SettingsOverrides per remaining combination, looping bands, windows, methods,
 * elasticities and hiatuses in that order.
 */
#include "quality/sweep_grid.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

// 3 bands x 3 windows x 2 methods x 2 elasticities x 2 hiatus choices make 72 combinations; the 12
// with correlation and window 1 are left out, giving 60 settings.
const char* const kDefaultGridText =
    "band=0.5-2,0.33-3,whole:0.5-2;window=1,5,15;method=euclide,correlation;elasticity=5,100;hiatuses=off,on";

SweepGrid DefaultGrid() { return ParseGrid(kDefaultGridText); }

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no empty part after a trailing separator, so one is added here: "1,5," gives
    // three parts, and ParseGrid refuses the empty last one.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::string Trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

[[noreturn]] void Bad(const std::string& key, const std::string& value, const std::string& expected) {
    throw LumboError("grid: " + key + " \"" + value + "\" is not " + expected);
}

// A number a double can hold, as every setting is stored.
double Number(const std::string& key, const std::string& text) {
    const auto value = ParseDecimal(text);
    if (!value) Bad(key, text, "a number");
    const double d = static_cast<double>(*value);
    // Values that overflow to infinity are refused, as are nonzero values that become 0 as a
    // double, such as 1e-400.
    if (!std::isfinite(d) || (d == 0 && *value != 0)) {
        Bad(key, text, "within the range of numbers (from about 4.9E-324 to 1.8E308 in magnitude, or 0)");
    }
    return d;
}

// "LO-HI": split at the "-" that ends the first number, so that exponents
// ("1e-5-2e-5") and a sign of HI stay with their numbers.
bool SplitRange(const std::string& range, std::string& lo, std::string& hi) {
    // The search starts at index 1, so a leading minus stays with LO. The split is made at the
    // first dash whose two sides both parse as numbers, so "1e-5-2e-5" splits at index 4 into
    // "1e-5" and "2e-5".
    for (size_t dash = range.find('-', 1); dash != std::string::npos; dash = range.find('-', dash + 1)) {
        if (ParseDecimal(range.substr(0, dash)) && ParseDecimal(range.substr(dash + 1))) {
            lo = range.substr(0, dash);
            hi = range.substr(dash + 1);
            return true;
        }
    }
    return false;
}

std::optional<RateBand> Band(const std::string& text) {
    if (text == "default") return std::nullopt;
    RateBand band;
    std::string range = text;
    // A "whole:" prefix marks a band taken from the whole model's mean. "own:" and no prefix give
    // the same band, so own:0.5-2 and 0.5-2 merge as duplicates.
    if (range.rfind("whole:", 0) == 0) {
        band.wholeModel = true;
        range = range.substr(6);
    } else if (range.rfind("own:", 0) == 0) {
        range = range.substr(4);
    }
    std::string lo, hi;
    if (!SplitRange(range, lo, hi)) Bad("band", text, "LO-HI, whole:LO-HI or default");
    band.lo = Number("band", lo);
    band.hi = Number("band", hi);
    // LO must be positive and HI strictly above it, so 2-2 and 0-1 are refused.
    if (!(band.lo > 0) || !(band.hi > band.lo)) Bad("band", text, "a band with 0 < LO < HI");
    return band;
}

std::string BandText(const std::optional<RateBand>& band) {
    if (!band) return "default";
    return (band->wholeModel ? "whole:" : "") + FormatGeneral(band->lo) + "-" + FormatGeneral(band->hi);
}

// Appends `value` unless an equal one is there already; a repeated value is
// named in `merged` once.
template <typename T, typename Same>
void AddOnce(std::vector<T>& values, const T& value, Same same, const std::string& name,
             std::vector<std::string>& merged) {
    // A duplicate value is dropped and its name recorded once, however often it repeats:
    // window=5,5,5 keeps one 5 and names "window 5" once.
    for (const T& v : values) {
        if (!same(v, value)) continue;
        for (const std::string& m : merged) {
            if (m == name) return;
        }
        merged.push_back(name);
        return;
    }
    values.push_back(value);
}

const auto kEqual = [](const auto& a, const auto& b) { return a == b; };

// Combinations of all five keys, saturating rather than overflowing.
uint64_t Times(uint64_t a, uint64_t b) {
    // The product saturates at UINT64_MAX instead of overflowing, and a 0 factor gives 0.
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

SweepGrid ParseGrid(const std::string& text) {
    SweepGrid grid;
    // Indexed by the key's position below, so that a key given twice is refused.
    bool seen[5] = {};
    for (const std::string& rawField : Split(text, ';')) {
        const std::string field = Trimmed(rawField);
        // Empty fields, such as those from ";;" or a trailing ";", are skipped.
        if (field.empty()) continue;
        const size_t eq = field.find('=');
        if (eq == std::string::npos) throw LumboError("grid: \"" + field + "\" is not key=value,...");
        const std::string key = Trimmed(field.substr(0, eq));
        std::vector<std::string> values;
        for (const std::string& v : Split(field.substr(eq + 1), ',')) {
            const std::string t = Trimmed(v);
            if (t.empty()) throw LumboError("grid: " + key + " has an empty value");
            values.push_back(t);
        }
        // Reached for "window=", because Split of an empty text gives no parts.
        if (values.empty()) throw LumboError("grid: " + key + " has no value");
        int index;
        std::vector<std::string>& merged = grid.merged;
        if (key == "band") {
            index = 0;
            const auto sameBand = [](const std::optional<RateBand>& a, const std::optional<RateBand>& b) {
                if (!a || !b) return !a && !b;
                return a->lo == b->lo && a->hi == b->hi && a->wholeModel == b->wholeModel;
            };
            for (const std::string& v : values) {
                const std::optional<RateBand> band = Band(v);
                AddOnce(grid.bands, band, sameBand, "band " + BandText(band), merged);
            }
        } else if (key == "window") {
            index = 1;
            for (const std::string& v : values) {
                const auto w = ParseInt32(v);
                if (!w || *w < 0) Bad(key, v, "a whole number of 0 or more");
                AddOnce(grid.windows, *w, kEqual, "window " + std::to_string(*w), merged);
            }
        } else if (key == "method") {
            index = 2;
            for (const std::string& v : values) {
                int32_t method;
                // Methods are stored as 0 for Euclide and 1 for correlation, the numbers CountGrid
                // and ExpandGrid test.
                if (v == "euclide" || v == "Euclide") method = 0;
                else if (v == "correlation" || v == "Correlation") method = 1;
                else Bad(key, v, "euclide or correlation");
                AddOnce(grid.methods, method, kEqual, method == 0 ? "method euclide" : "method correlation", merged);
            }
        } else if (key == "elasticity") {
            index = 3;
            // Equal as a run takes them: as the field would show them.
            std::vector<long double> shown;
            for (const std::string& v : values) {
                const double e = Number(key, v);
                AddOnce(shown, AsShown(e), kEqual, "elasticity " + FormatGeneral(e), merged);
                if (shown.size() > grid.elasticities.size()) grid.elasticities.push_back(e);
            }
        } else if (key == "hiatuses") {
            index = 4;
            for (const std::string& v : values) {
                bool on;
                if (v == "off") on = false;
                else if (v == "on") on = true;
                else Bad(key, v, "off or on");
                AddOnce(grid.hiatuses, on, kEqual, on ? "hiatuses on" : "hiatuses off", merged);
            }
        } else {
            throw LumboError("grid: unknown key \"" + key +
                             "\" (band, window, method, elasticity and hiatuses are known)");
        }
        // All of a key's values are parsed, and a bad one throws, before a repeated key is
        // refused.
        if (seen[index]) throw LumboError("grid: " + key + " given twice");
        seen[index] = true;
    }
    // Absent keys take one value each: no band, window 1, method 0, elasticity 100 and hiatuses
    // off, so a grid of only "window=5" gives one setting.
    if (grid.bands.empty()) grid.bands.push_back(std::nullopt);
    if (grid.windows.empty()) grid.windows.push_back(1);
    if (grid.methods.empty()) grid.methods.push_back(0);
    if (grid.elasticities.empty()) grid.elasticities.push_back(100);
    if (grid.hiatuses.empty()) grid.hiatuses.push_back(false);
    return grid;
}

GridCount CountGrid(const SweepGrid& grid) {
    GridCount count;
    // Each window and method pair carries bands x elasticities x hiatus choices combinations.
    const uint64_t perMethod = Times(Times(grid.bands.size(), grid.elasticities.size()), grid.hiatuses.size());
    for (int32_t method : grid.methods) {
        for (int32_t window : grid.windows) {
            if (method == 1 && window == 1) {
                // Capping the running sum at UINT64_MAX - perMethod before adding keeps the total
                // at most UINT64_MAX instead of wrapping.
                count.leftOut = std::min<uint64_t>(UINT64_MAX - perMethod, count.leftOut) + perMethod;
            } else {
                count.settings = std::min<uint64_t>(UINT64_MAX - perMethod, count.settings) + perMethod;
            }
        }
    }
    return count;
}

void RefuseOversizedGrid(const SweepGrid& grid, uint64_t maxSettings) {
    const GridCount count = CountGrid(grid);
    // Only settings that will run are compared with the limit; left-out combinations do not count
    // against it.
    if (count.settings <= maxSettings) return;
    std::string factors = Plural(grid.bands.size(), "band", "bands") + " x " +
                          Plural(grid.windows.size(), "window", "windows") + " x " +
                          Plural(grid.methods.size(), "method", "methods") + " x " +
                          Plural(grid.elasticities.size(), "elasticity", "elasticities") + " x " +
                          Plural(grid.hiatuses.size(), "hiatus choice", "hiatus choices");
    if (count.leftOut > 0) factors += ", less " + std::to_string(count.leftOut) + " left out";
    // A saturated count is reported as more than UINT64_MAX - 1, because the true total is not
    // known.
    throw LumboError("The grid has " + (count.settings == UINT64_MAX ? std::string("more than 18446744073709551614")
                                                                     : std::to_string(count.settings)) +
                     " settings (" + factors + "), more than the " + std::to_string(maxSettings) +
                     " a sweep runs at most");
}

std::vector<SettingsOverrides> ExpandGrid(const SweepGrid& grid, int32_t* leftOut) {
    std::vector<SettingsOverrides> settings;
    for (const auto& band : grid.bands) {
        for (int32_t window : grid.windows) {
            for (int32_t method : grid.methods) {
                // Left out as a whole, counted by CountGrid: a grid of nothing
                // but such combinations makes nothing, however many they are.
                if (method == 1 && window == 1) continue;
                for (double elasticity : grid.elasticities) {
                    for (bool hiatuses : grid.hiatuses) {
                        SettingsOverrides s;
                        s.band = band;
                        s.window = window;
                        s.method = method;
                        // The elasticity is stored in its shown form, the same form the parser
                        // compared when merging duplicates.
                        s.elasticity = AsShown(elasticity);
                        s.hiatuses = hiatuses;
                        settings.push_back(s);
                    }
                }
            }
        }
    }
    // The left-out count is clamped to INT32_MAX to fit the int32 output, and a null pointer skips
    // it.
    if (leftOut) *leftOut = static_cast<int32_t>(std::min<uint64_t>(CountGrid(grid).leftOut, INT32_MAX));
    return settings;
}

}  // namespace lumbo

#include "quality/sweep_grid.h"

#include <sstream>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

const char* const kDefaultGridText =
    "band=0.5-2,0.33-3,whole:0.5-2;window=1,5,15;method=euclide,correlation;elasticity=5,100;hiatuses=off,on";

SweepGrid DefaultGrid() { return ParseGrid(kDefaultGridText); }

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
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

double Number(const std::string& key, const std::string& text) {
    const auto value = ParseDecimal(text);
    if (!value) Bad(key, text, "a number");
    return static_cast<double>(*value);
}

std::optional<RateBand> Band(const std::string& text) {
    if (text == "default") return std::nullopt;
    RateBand band;
    std::string range = text;
    if (range.rfind("whole:", 0) == 0) {
        band.wholeModel = true;
        range = range.substr(6);
    } else if (range.rfind("own:", 0) == 0) {
        range = range.substr(4);
    }
    const size_t dash = range.find('-', 1);
    if (dash == std::string::npos) Bad("band", text, "LO-HI, whole:LO-HI or default");
    band.lo = Number("band", range.substr(0, dash));
    band.hi = Number("band", range.substr(dash + 1));
    if (!(band.lo > 0) || !(band.hi > band.lo)) Bad("band", text, "a band with 0 < LO < HI");
    return band;
}

}  // namespace

SweepGrid ParseGrid(const std::string& text) {
    SweepGrid grid;
    bool seen[5] = {};
    for (const std::string& rawField : Split(text, ';')) {
        const std::string field = Trimmed(rawField);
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
        if (values.empty()) throw LumboError("grid: " + key + " has no value");
        int index;
        if (key == "band") {
            index = 0;
            for (const std::string& v : values) grid.bands.push_back(Band(v));
        } else if (key == "window") {
            index = 1;
            for (const std::string& v : values) {
                const auto w = ParseInt32(v);
                if (!w || *w < 0) Bad(key, v, "a whole number of 0 or more");
                grid.windows.push_back(*w);
            }
        } else if (key == "method") {
            index = 2;
            for (const std::string& v : values) {
                if (v == "euclide" || v == "Euclide") grid.methods.push_back(0);
                else if (v == "correlation" || v == "Correlation") grid.methods.push_back(1);
                else Bad(key, v, "euclide or correlation");
            }
        } else if (key == "elasticity") {
            index = 3;
            for (const std::string& v : values) grid.elasticities.push_back(Number(key, v));
        } else if (key == "hiatuses") {
            index = 4;
            for (const std::string& v : values) {
                if (v == "off") grid.hiatuses.push_back(false);
                else if (v == "on") grid.hiatuses.push_back(true);
                else Bad(key, v, "off or on");
            }
        } else {
            throw LumboError("grid: unknown key \"" + key +
                             "\" (band, window, method, elasticity and hiatuses are known)");
        }
        if (seen[index]) throw LumboError("grid: " + key + " given twice");
        seen[index] = true;
    }
    if (grid.bands.empty()) grid.bands.push_back(std::nullopt);
    if (grid.windows.empty()) grid.windows.push_back(1);
    if (grid.methods.empty()) grid.methods.push_back(0);
    if (grid.elasticities.empty()) grid.elasticities.push_back(100);
    if (grid.hiatuses.empty()) grid.hiatuses.push_back(false);
    return grid;
}

std::vector<SettingsOverrides> ExpandGrid(const SweepGrid& grid, int32_t* leftOut) {
    std::vector<SettingsOverrides> settings;
    int32_t skipped = 0;
    for (const auto& band : grid.bands) {
        for (int32_t window : grid.windows) {
            for (int32_t method : grid.methods) {
                for (double elasticity : grid.elasticities) {
                    for (bool hiatuses : grid.hiatuses) {
                        if (method == 1 && window == 1) {
                            ++skipped;
                            continue;
                        }
                        SettingsOverrides s;
                        s.band = band;
                        s.window = window;
                        s.method = method;
                        s.elasticity = AsShown(elasticity);
                        s.hiatuses = hiatuses;
                        settings.push_back(s);
                    }
                }
            }
        }
    }
    if (leftOut) *leftOut = skipped;
    return settings;
}

}  // namespace lumbo

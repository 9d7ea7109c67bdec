// A sweep's grid text: parsed, counted, refused beyond a limit, expanded.
// What is accepted expands to exactly the settings it counts, each from the
// grid's own values, none twice and none that a run always refuses.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "align/run_settings.h"
#include "core/errors.h"
#include "quality/sweep_grid.h"
#include "fuzz_support.h"

namespace {

// Settings a fuzzed grid may make: past this it must be refused.
constexpr uint64_t kLimit = 4096;

template <typename T, typename Same>
bool AllDifferent(const std::vector<T>& values, Same same) {
    for (size_t a = 0; a < values.size(); ++a) {
        for (size_t b = a + 1; b < values.size(); ++b) {
            if (same(values[a], values[b])) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
    SweepGrid grid;
    try {
        grid = ParseGrid(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const LumboError&) {
        return 0;
    }
    // Every key has a value, none twice; bands are 0 < LO < HI, windows 0 or more.
    const auto equal = [](const auto& a, const auto& b) { return a == b; };
    const auto sameBand = [](const std::optional<RateBand>& a, const std::optional<RateBand>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->lo == b->lo && a->hi == b->hi && a->wholeModel == b->wholeModel));
    };
    const auto sameShown = [](double a, double b) { return AsShown(a) == AsShown(b); };
    if (grid.bands.empty() || grid.windows.empty() || grid.methods.empty() || grid.elasticities.empty() ||
        grid.hiatuses.empty()) {
        __builtin_trap();
    }
    if (!AllDifferent(grid.bands, sameBand) || !AllDifferent(grid.windows, equal) ||
        !AllDifferent(grid.methods, equal) || !AllDifferent(grid.elasticities, sameShown) ||
        !AllDifferent(grid.hiatuses, equal)) {
        __builtin_trap();
    }
    for (const auto& band : grid.bands) {
        if (band && !(band->lo > 0 && band->hi > band->lo && std::isfinite(band->hi))) __builtin_trap();
    }
    for (int32_t w : grid.windows) {
        if (w < 0) __builtin_trap();
    }
    for (double e : grid.elasticities) {
        if (!std::isfinite(e)) __builtin_trap();
    }

    // Refused exactly when the count is beyond the limit; counted, never made.
    const GridCount count = CountGrid(grid);
    bool refused = false;
    try {
        RefuseOversizedGrid(grid, kLimit);
    } catch (const LumboError&) {
        refused = true;
    }
    if (refused != (count.settings > kLimit)) __builtin_trap();
    if (refused) return 0;

    int32_t leftOut = -1;
    const std::vector<SettingsOverrides> settings = ExpandGrid(grid, &leftOut);
    if (settings.size() != count.settings) __builtin_trap();
    if (static_cast<uint64_t>(leftOut) != std::min<uint64_t>(count.leftOut, INT32_MAX)) __builtin_trap();
    for (const SettingsOverrides& s : settings) {
        if (!s.window || !s.method || !s.elasticity || !s.hiatuses) __builtin_trap();
        if (*s.method == 1 && *s.window == 1) __builtin_trap();  // the run always refuses it
        if (s.minRate || s.maxRate || s.interval) __builtin_trap();
    }
    return 0;
}

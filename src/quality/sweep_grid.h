#pragma once
// The settings a sweep tries: every combination of a few rate bands, window
// lengths, cost methods, elasticities and hiatus choices.
//
// Grid text: fields separated by ";", each "key=value,value,...":
//   band=LO-HI,...        Min/Max Sed. Rate = LO x and HI x each sub-model's own
//                         mean rate; "whole:LO-HI" takes the whole model's mean
//                         rate; "default" keeps the time model's defaults
//                         (whole-model mean rate / 5 and x 10)
//   window=N,...          window length in samples
//   method=euclide|correlation,...
//   elasticity=X,...
//   hiatuses=off|on,...
// A key left out takes the single value a plain run uses: band default,
// window 1, euclide, elasticity 100, hiatuses off. Combinations the run
// always refuses (Correlation with window 1) are left out. A value given
// twice is run once (it would weigh twice in the median and the spread).
// LO-HI splits at the "-" that ends LO: "1e-5-2e-5" is 1e-5 to 2e-5.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quality/settings_overrides.h"

namespace lumbo {

struct SweepGrid {
    std::vector<std::optional<RateBand>> bands;  // nothing: the time model's default rates
    std::vector<int32_t> windows;
    std::vector<int32_t> methods;  // 0 Euclide, 1 Correlation
    std::vector<double> elasticities;
    std::vector<bool> hiatuses;
    // Values given more than once and kept once ("window 5", "band 0.5-2").
    std::vector<std::string> merged;
};

// How many settings a grid gives and how many it leaves out, counted without
// making them (saturating at UINT64_MAX).
struct GridCount {
    uint64_t settings = 0;
    uint64_t leftOut = 0;
};
GridCount CountGrid(const SweepGrid& grid);

// Settings a sweep runs unless told otherwise. The default grid has 60; a
// setting costs the whole model and every leave-one-out fold (Ex0: 22
// alignments, about 0.05 s on one core) and keeps the ages of every data
// sample until the sweep ends, so 10,000 settings of Ex0 take about ten
// minutes on two cores and some 200 MB, and larger records more: past that
// a grid is far more likely a slip than a plan.
inline constexpr uint64_t kDefaultMaxSettings = 10000;

// Throws LumboError giving the count and its factors when the grid has more
// than maxSettings settings.
void RefuseOversizedGrid(const SweepGrid& grid, uint64_t maxSettings);

// The grid used when none is given.
SweepGrid DefaultGrid();
extern const char* const kDefaultGridText;

// Throws LumboError naming the field and the text that is wrong.
SweepGrid ParseGrid(const std::string& text);

// Every combination, bands outermost, hiatuses innermost; `leftOut` (may be
// null) receives the number of combinations left out (at most INT32_MAX;
// CountGrid has the whole count). Count the grid first (RefuseOversizedGrid):
// this makes every setting, and only those.
std::vector<SettingsOverrides> ExpandGrid(const SweepGrid& grid, int32_t* leftOut = nullptr);

}  // namespace lumbo

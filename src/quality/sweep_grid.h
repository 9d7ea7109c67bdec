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
// always refuses (Correlation with window 1) are left out.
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
};

// The grid used when none is given.
SweepGrid DefaultGrid();
extern const char* const kDefaultGridText;

// Throws LumboError naming the field and the text that is wrong.
SweepGrid ParseGrid(const std::string& text);

// Every combination, bands outermost, hiatuses innermost; `leftOut` (may be
// null) receives the number of combinations left out.
std::vector<SettingsOverrides> ExpandGrid(const SweepGrid& grid, int32_t* leftOut = nullptr);

}  // namespace lumbo

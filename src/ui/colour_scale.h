#pragma once
// Colour scales of the two matrix charts and the value handlers that read a
// matrix cell for a point of the chart. Plain C++, so it is tested without
// a display.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "core/view.h"

namespace lumbo {

// (value, colour) points in the order appended; colours are interpolated
// linearly between neighbouring points.
class ColourScale {
public:
    void Clear() { stops_.clear(); }
    void Append(double value, Rgb colour) { stops_.emplace_back(value, colour); }
    bool Empty() const { return stops_.empty(); }
    const std::vector<std::pair<double, Rgb>>& Stops() const { return stops_; }

    // The first point at or above v and the one before it give the colour;
    // at or below the first point the first colour, above the last the last
    // colour (so +infinity shows in the last colour).
    Rgb ColourAt(double v) const;

private:
    std::vector<std::pair<double, Rgb>> stops_;
};

}  // namespace lumbo

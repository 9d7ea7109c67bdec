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

// The cell of a matrix under the chart point (x, y): x is the target index
// (row), y the data index (column), each rounded half up and clamped to the
// counts given and then to the matrix itself. Not-a-number for an empty
// matrix.
double MatrixCellAt(const Matrix& matrix, int32_t nTarget1, int32_t nData1, double x, double y);

}  // namespace lumbo

/*
 * Interpolates a colour between appended (value, colour) stops, scanning them in order, so the
 * stops are expected in ascending value order.
 */
#include "ui/colour_scale.h"

#include <cmath>

#include "core/numbers.h"

namespace lumbo {

Rgb ColourScale::ColourAt(double v) const {
    if (stops_.empty()) return Rgb{0, 0, 0};
    const size_t last = stops_.size() - 1;
    size_t k = 0;
    while (k <= last && !(stops_[k].first >= v)) ++k;
    if (k >= 1 && k <= last) {
        const auto& [w0, c0] = stops_[k - 1];
        const auto& [w1, c1] = stops_[k];
        // Two stops at the same value give the earlier colour instead of dividing by zero.
        if (!(w1 > w0)) return c0;
        // Between 0 (black) and 10 (white), v = 2.5 gives t = 0.25 and each channel lround(63.75)
        // = 64.
        const double t = (v - w0) / (w1 - w0);
        auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
        };
        return Rgb{mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b)};
    }
    // NaN fails every comparison, passes all the stops and so gets the last colour.
    return k == 0 ? stops_.front().second : stops_.back().second;
}


}  // namespace lumbo

#pragma once
// Piecewise-linear interpolant through (abscissa, value) knots, evaluated on
// the segment that contains the abscissa and along the first or last segment
// outside the knots. The arithmetic is that of ALGLIB's linear spline
// (spline1dbuildlinear / spline1dcalc): value = y[l] + (x - x[l]) * slope[l],
// segment l found by the same bisection, so results agree bit for bit.
//
// Unlike ALGLIB's builder it accepts knots that coincide: the later of two
// equal abscissae is dropped (such knots carry the same value wherever the
// program builds them), and knots that ALGLIB would call "too close" are kept.
#include <cstddef>
#include <vector>

namespace lumbo {

class LinearInterpolant {
public:
    // Knots in any order; n pairs from the two arrays.
    void Build(const double* x, const double* y, size_t n);
    void Build(const std::vector<double>& x, const std::vector<double>& y) {
        Build(x.data(), y.data(), x.size() < y.size() ? x.size() : y.size());
    }
    void Clear() { x_.clear(); y_.clear(); slope_.clear(); }

    // Not-a-number when no knot was given; the single value for one knot.
    double Calc(double x) const;

    size_t KnotCount() const { return x_.size(); }

private:
    std::vector<double> x_, y_, slope_;
};

}  // namespace lumbo

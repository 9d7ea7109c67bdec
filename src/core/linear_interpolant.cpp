#include "core/linear_interpolant.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumbo {

void LinearInterpolant::Build(const double* x, const double* y, size_t n) {
    Clear();
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = x[i - 1] <= x[i];

    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    if (!sorted) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    }
    x_.reserve(n);
    y_.reserve(n);
    for (size_t k : order) {
        if (!x_.empty() && x[k] == x_.back()) continue;  // keep the first of equal knots
        x_.push_back(x[k]);
        y_.push_back(y[k]);
    }
    if (x_.size() >= 2) {
        slope_.resize(x_.size() - 1);
        for (size_t i = 0; i + 1 < x_.size(); ++i) {
            slope_[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
        }
    }
}

double LinearInterpolant::Calc(double x) const {
    const size_t n = x_.size();
    if (n == 0) return std::nan("");
    if (n == 1) return y_[0];
    // Bisection exactly as ALGLIB's spline1dcalc: the knot equal to x ends the
    // segment on its left.
    size_t l = 0, r = n - 1;
    while (l != r - 1) {
        const size_t m = (l + r) / 2;
        if (x_[m] >= x) r = m; else l = m;
    }
    const double t = x - x_[l];
    // The cubic terms of ALGLIB's evaluation are zero for a linear spline;
    // they are kept so that signed zeros, infinities and NaNs come out alike.
    const double zero = 0.0;
    return y_[l] + t * (slope_[l] + t * (zero + t * zero));
}

}  // namespace lumbo

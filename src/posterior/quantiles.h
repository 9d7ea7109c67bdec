#pragma once
// Quantiles of a sample of ages or rates, and the five every report uses.
#include <cstdint>
#include <vector>

namespace lumbo::posterior {

// The p-quantile (0 <= p <= 1) of sorted values by linear interpolation
// between the order statistics at (n - 1) p (the usual "type 7" rule);
// not-a-number for no values.
double SortedQuantile(const std::vector<double>& sorted, double p);

// 2.5, 16, 50, 84 and 97.5 %: the median and the 68 % and 95 % intervals.
struct FiveQuantiles {
    double p2_5 = 0, p16 = 0, p50 = 0, p84 = 0, p97_5 = 0;

    double Width95() const { return p97_5 - p2_5; }
    // Every quantile moved away from the median by `factor` times its
    // distance to it.
    FiveQuantiles WidenedBy(double factor) const;
};

// The five quantiles of the values, as SortedQuantile gives them (the
// values are reordered).
FiveQuantiles QuantilesOf(std::vector<double>& values);

}  // namespace lumbo::posterior

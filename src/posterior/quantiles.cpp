/*
 * Computes type-7 quantiles, either from already sorted values or by partial partitioning;
 * QuantilesOf asks for its five in rising order, so each partition starts after the previous one.
 */
#include "posterior/quantiles.h"

#include <algorithm>
#include <cmath>

namespace lumbo::posterior {

double SortedQuantile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return std::nan("");
    // With 5 values and p = 0.16, h = 0.64: the result is sorted[0] plus 0.64 of the gap to
    // sorted[1].
    const double h = (static_cast<double>(sorted.size()) - 1) * p;
    const size_t lo = static_cast<size_t>(std::floor(h));
    if (lo + 1 >= sorted.size()) return sorted.back();
    const double f = h - static_cast<double>(lo);
    return f == 0 ? sorted[lo] : sorted[lo] + f * (sorted[lo + 1] - sorted[lo]);
}

FiveQuantiles FiveQuantiles::WidenedBy(double factor) const {
    FiveQuantiles q = *this;
    q.p2_5 = p50 - factor * (p50 - p2_5);
    q.p16 = p50 - factor * (p50 - p16);
    q.p84 = p50 + factor * (p84 - p50);
    q.p97_5 = p50 + factor * (p97_5 - p50);
    return q;
}

namespace {

// The p-quantile as SortedQuantile gives it, with the values only
// partitioned: the order statistics it needs are put in place, from
// `from` on (everything before is already in order and below).
double PartitionedQuantile(std::vector<double>& v, double p, size_t& from) {
    const double h = (static_cast<double>(v.size()) - 1) * p;
    const size_t lo = static_cast<size_t>(std::floor(h));
    std::nth_element(v.begin() + from, v.begin() + lo, v.end());
    // Everything up to lo is now at or below v[lo], so the next, larger p partitions only from lo
    // + 1 on.
    from = lo + 1;
    if (lo + 1 >= v.size()) return v[lo];
    const double f = h - static_cast<double>(lo);
    if (f == 0) return v[lo];
    // After nth_element the next order statistic is the smallest value above lo, found without
    // sorting.
    const double next = *std::min_element(v.begin() + lo + 1, v.end());
    return v[lo] + f * (next - v[lo]);
}

}  // namespace

FiveQuantiles QuantilesOf(std::vector<double>& values) {
    FiveQuantiles q;
    if (values.empty()) {
        q.p2_5 = q.p16 = q.p50 = q.p84 = q.p97_5 = std::nan("");
        return q;
    }
    // from carries the partitioned prefix from one call to the next.
    size_t from = 0;
    q.p2_5 = PartitionedQuantile(values, 0.025, from);
    q.p16 = PartitionedQuantile(values, 0.16, from);
    q.p50 = PartitionedQuantile(values, 0.5, from);
    q.p84 = PartitionedQuantile(values, 0.84, from);
    q.p97_5 = PartitionedQuantile(values, 0.975, from);
    return q;
}

}  // namespace lumbo::posterior

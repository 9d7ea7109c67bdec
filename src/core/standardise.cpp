/*
 * Computes the mean and the sample standard deviation in long double, then rescales values by
 * them. ApplyStandardisation divides by the deviation without checking it, so a zero or non-finite
 * deviation must be refused first, as CanStandardise tests.
 */
#include "core/standardise.h"

#include <cmath>

namespace lumbo {

SeriesStatistics MeasureSeries(const std::vector<double>& values) {
    SeriesStatistics stats;
    const size_t n = values.size();
    if (n == 0) return stats;
    long double sum = 0;
    for (double v : values) sum += v;
    stats.mean = sum / static_cast<long double>(n);
    if (n < 2) return stats;
    long double squares = 0;
    for (double v : values) {
        const long double d = v - stats.mean;
        squares += d * d;
    }
    // Example: values 1, 2, 3 give mean 2, squares 2 and deviation sqrt(2 / 2) = 1.
    stats.deviation = std::sqrt(squares / static_cast<long double>(n - 1));
    return stats;
}

void ApplyStandardisation(std::vector<double>& values, const SeriesStatistics& stats) {
    for (double& v : values) v = static_cast<double>((v - stats.mean) / stats.deviation);
}

bool CanStandardise(const SeriesStatistics& stats) {
    return std::isfinite(stats.deviation) && stats.deviation > 0 && std::isfinite(stats.mean);
}

}  // namespace lumbo

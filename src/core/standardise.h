#pragma once
// Standardisation of a series to mean 0 and sample standard deviation 1.
#include <vector>

namespace lumbo {

struct SeriesStatistics {
    long double mean = 0;
    long double deviation = 0;  // divisor n - 1; 0 for fewer than two values
};

// Mean first, then the sum of squared deviations, both in extended precision.
SeriesStatistics MeasureSeries(const std::vector<double>& values);

// Every value v becomes (v - mean) / deviation, in extended precision, stored
// as double.
void ApplyStandardisation(std::vector<double>& values, const SeriesStatistics& stats);

// A series can be standardised when its deviation is finite and not 0.
bool CanStandardise(const SeriesStatistics& stats);

}  // namespace lumbo

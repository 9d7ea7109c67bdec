/*
 * Checks a series or a time model before it is used. Every function except StrictlyIncreasing
 * returns an empty string when the input passes, or otherwise a message for the user. Only the
 * first problem found is reported, and positions are counted from 1.
 */
#include "core/series_checks.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/standardise.h"

namespace lumbo {

std::string TooFewSamples(size_t count, const std::string& unit) {
    if (count >= 2) return {};
    // Example: a count of 0 gives "0 samples: ..." and a count of 1 gives "1 sample: ...".
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s") + ": a series needs at least two samples";
}

bool StrictlyIncreasing(const std::vector<double>& positions) {
    for (size_t i = 1; i < positions.size(); ++i) {
        const double step = positions[i] - positions[i - 1];
        // Written as !(step > 0) so that equal neighbours and a not-a-number step both fail.
        if (!(step > 0)) return false;
    }
    return true;
}

std::string PositionsOutOfOrder(const std::vector<double>& positions) {
    for (size_t i = 1; i < positions.size(); ++i) {
        if (!(positions[i] - positions[i - 1] > 0)) {
            return "The positions (first column) must increase from line to line, but lines " + std::to_string(i) +
                   " and " + std::to_string(i + 1) + " hold " + FormatGeneral(positions[i - 1]) + " and " +
                   FormatGeneral(positions[i]) + ": sort the file by its first column and merge repeated positions";
        }
    }
    return {};
}

std::string RepeatedPosition(const std::vector<double>& positions) {
    std::vector<double> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy brings equal values next to each other, so one pass over neighbours finds a
    // repeat.
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    if (repeated == sorted.end()) return {};
    return "the position " + FormatGeneral(*repeated) + " appears more than once";
}

std::string CannotStandardise(const std::vector<double>& values) {
    if (CanStandardise(MeasureSeries(values))) return {};
    return "all values are equal, so the series cannot be standardised";
}

std::string NotFinite(const std::vector<double>& values, const std::string& what) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) return what + " " + std::to_string(i + 1) + " is " + FormatGeneral(values[i]);
    }
    return {};
}

std::string TiePointProblem(const std::vector<double>& positions, const std::vector<double>& targetPositions,
                            const std::string& unit) {
    // Only as many tie points as both lists hold are checked.
    const size_t n = std::min(positions.size(), targetPositions.size());
    if (n < 2) return "a time model needs at least two tie points, the file holds " + std::to_string(n);
    // Checked before the pairs, so a model whose ends share a target position gets this message
    // even when some pair is also wrong.
    if (targetPositions.front() == targetPositions[n - 1]) {
        return "the first and the last tie point share the target-axis position " +
               FormatGeneral(targetPositions.front()) + " (no mean sedimentation rate)";
    }
    for (size_t k = 1; k < n; ++k) {
        const std::string pair = unit + "s " + std::to_string(k) + " and " + std::to_string(k + 1);
        if (!(positions[k] > positions[k - 1])) {
            return "the data-axis positions must increase, but " + pair + " hold " + FormatGeneral(positions[k - 1]) +
                   " and " + FormatGeneral(positions[k]);
        }
        // Neighbouring target positions need only differ; they may decrease.
        if (targetPositions[k] == targetPositions[k - 1]) {
            return pair + " share the target-axis position " + FormatGeneral(targetPositions[k]) +
                   " (an infinite sedimentation rate)";
        }
    }
    return {};
}

}  // namespace lumbo

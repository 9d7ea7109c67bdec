/*
 * Builds the discrete log-normal run prior: log weights taken relative to their maximum,
 * exponentiated and normalised to 1 - hiatus, then the continuation probability of a hiatus run.
 */
#include "posterior/run_length_prior.h"

#include <algorithm>
#include <cmath>

namespace lumbo::posterior {

RunLengthPrior::RunLengthPrior(double meanRun, int32_t nLocal, double width, double hiatus)
    : nLocal_(nLocal), run_(static_cast<size_t>(std::max(nLocal, 0)) + 1, 0.0), hiatus_(hiatus) {
    const double centre = std::log(meanRun);
    // Relative to the most probable run, so that no weight underflows before
    // the normalisation.
    double best = -INFINITY;
    std::vector<double> logs(run_.size(), 0.0);
    for (int32_t L = 1; L <= nLocal; ++L) {
        const double d = (std::log(static_cast<double>(L)) - centre) / width;
        logs[L] = -0.5 * d * d;
        best = std::max(best, logs[L]);
    }
    long double total = 0;
    for (int32_t L = 1; L <= nLocal; ++L) {
        run_[L] = std::exp(logs[L] - best);
        total += run_[L];
    }
    for (int32_t L = 1; L <= nLocal; ++L) run_[L] = static_cast<double>(run_[L] * (1 - hiatus) / total);
    // A geometric excess that ends with probability 1/N has a mean of N samples; N below 2 is
    // raised to 2, so the continuation is at least one half.
    continue_ = 1.0 - 1.0 / std::max(nLocal, 2);
}

}  // namespace lumbo::posterior

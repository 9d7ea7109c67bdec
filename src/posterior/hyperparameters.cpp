/*
 * Turns one set of hyperparameters into what a lattice's forward pass takes (emission terms and
 * run-length prior), and a pass's summed weight back into a log likelihood; Describe formats the
 * three numbers for display.
 */
#include "posterior/hyperparameters.h"

#include <cmath>
#include <cstdio>


namespace lumbo::posterior {

namespace {

std::string ThreeDigits(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", v);
    return buffer;
}

}  // namespace

std::string Hyperparameters::Describe(bool withHiatus) const {
    std::string text = "scale " + ThreeDigits(scale) + ", width " + ThreeDigits(width);
    if (withHiatus) text += ", hiatus " + ThreeDigits(hiatus);
    return text;
}

EmissionModel EmissionFor(const Lattice& lattice, double scale) {
    EmissionModel em;
    // Emission weight per cell is 1 / (scale × mean run): scale 0.5 with 4 target samples per data
    // sample gives kappa 0.5.
    em.kappa = 1.0 / (scale * lattice.MeanRun());
    em.shift = lattice.Method() == kCorrelation ? 1.0 : 0.0;
    return em;
}

RunLengthPrior PriorFor(const Lattice& lattice, const Hyperparameters& h) {
    // Where the lattice allows no hiatuses, the prior gets hiatus probability 0 and h.hiatus is
    // ignored.
    return RunLengthPrior(lattice.MeanRun(), lattice.NLocal(), h.width, lattice.Hiatuses() ? h.hiatus : 0.0);
}

double LogLikelihood(const Lattice& lattice, double scale, double logWeight) {
    // Exponential on [0, inf), or on [0, 1] for Correlation's shifted costs.
    const double logNorm = lattice.Method() == kCorrelation ? std::log(scale) + std::log1p(-std::exp(-1.0 / scale))
                                                              : std::log(scale);
    // Each row counts as 1 / MeanRun of an observation, so Rows / MeanRun normalisations are
    // subtracted: 200 rows at mean run 4 take off 50 × logNorm.
    return logWeight - lattice.Rows() / lattice.MeanRun() * logNorm;
}

}  // namespace lumbo::posterior

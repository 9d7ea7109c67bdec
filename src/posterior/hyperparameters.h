#pragma once
// The three numbers of the model that no setting gives, and what they mean
// for one lattice:
// - scale: how far the local cost of a matching cell typically is from the
//   best possible one, per data sample. A cell's emission term is its cost's
//   density under an exponential law of this scale (truncated to costs from
//   -1 to 0 for Correlation), counted as 1 / (target samples per data sample
//   at the mean rate) of an observation, so that each data sample weighs as
//   one observation however many target samples it spans: each target
//   sample counted as a full observation would count every data sample
//   several times over and make the model far too sure of itself;
// - width: the standard deviation of the log of the sedimentation rate of
//   one data sample around the interval's mean rate;
// - hiatus: the probability that a data sample's run is longer than
//   N_Local (where hiatuses are allowed).
#include <cstdint>
#include <string>

#include "posterior/forward_pass.h"
#include "posterior/lattice.h"

namespace lumbo::posterior {

struct Hyperparameters {
    double scale = 0.3;
    double width = 0.35;
    double hiatus = 0.01;

    bool operator==(const Hyperparameters& o) const {
        return scale == o.scale && width == o.width && hiatus == o.hiatus;
    }
    // "scale 0.4, width 0.297, hiatus 0.01" (three digits; hiatus only when asked).
    std::string Describe(bool withHiatus) const;
};

// The emission terms of a lattice under a scale.
EmissionModel EmissionFor(const Lattice& lattice, double scale);

// The run-length prior of a lattice under the hyperparameters.
RunLengthPrior PriorFor(const Lattice& lattice, const Hyperparameters& h);

// The log of the likelihood of the lattice's data given the hyperparameters,
// from the forward pass's summed weight: the weight plus the normalisation
// of every emission term.
double LogLikelihood(const Lattice& lattice, double scale, double logWeight);

}  // namespace lumbo::posterior

#pragma once
// The prior on how many target samples one data sample occupies: a
// log-normal sedimentation rate around the interval's mean rate, discretised
// on the runs the band allows (1 ... N_Local target samples) and normalised
// over them; where hiatuses are allowed, a small probability that the run is
// longer than N_Local, its excess geometric with a mean of N_Local samples.
#include <cstdint>
#include <vector>

namespace lumbo::posterior {

class RunLengthPrior {
public:
    // meanRun: target samples per data sample at the interval's mean rate;
    // width: standard deviation of the log of the rate; hiatus: the
    // probability of a run longer than nLocal (0 when hiatuses are not allowed).
    RunLengthPrior(double meanRun, int32_t nLocal, double width, double hiatus);

    int32_t NLocal() const { return nLocal_; }
    // Probability of a run of length L, 1 <= L <= N_Local.
    double Run(int32_t L) const { return run_[L]; }
    const double* Runs() const { return run_.data(); }  // indexed by L, [0] unused
    double Hiatus() const { return hiatus_; }
    // A run longer than N_Local goes on for one more sample with this
    // probability, and ends with 1 - Continue().
    double Continue() const { return continue_; }

private:
    int32_t nLocal_;
    std::vector<double> run_;
    double hiatus_;
    double continue_;
};

}  // namespace lumbo::posterior

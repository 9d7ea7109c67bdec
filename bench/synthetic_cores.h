#pragma once
// Synthetic cores whose every sample's age is known, for judging ages the
// way the real records are judged (RealRecord, TrueRms). The target is the
// La2004 eccentricity-tilt-precession combination (each standardised, ETP =
// e + tilt - e sin(perihelion)) at 1 kyr; the core is laid down through it
// at a sedimentation rate that wanders (a log-normal AR(1) in time), steps
// between regimes, and stops altogether in hiatuses; the proxy is the
// target at each sample's age with red (AR(1) from sample to sample) and
// white noise added, sampled at a regular depth step. Tie points are the
// true depth of the ages at multiples of the spacing (never inside a
// hiatus). Only the three files a user would have reach the methods; the
// truth stays in the record.
#include <cstdint>
#include <string>
#include <vector>

#include "real_records.h"

namespace lumbo::bench {

struct CoreRecipe {
    std::string name;
    uint64_t seed = 1;
    double firstAge = 1000, span = 2000;  // kyr of the target the core covers
    double meanRate = 0.02;               // m/kyr
    double kyrPerSample = 1.5;            // at the mean rate
    double rateSpread = 0.3;              // standard deviation of the log rate
    double rateMemory = 20;               // kyr over which the log rate keeps its value (AR(1) time scale)
    int32_t regimes = 2;                  // steps of the mean rate (each x0.5 to x2)
    int32_t hiatuses = 0;                 // gaps in deposition
    double hiatusLength = 20;             // kyr, each
    double whiteNoise = 0.5;              // standard deviations of the proxy, against the target's 1
    double redNoise = 0.5;
    double redMemory = 0.8;               // AR(1) coefficient from sample to sample
    double tieSpacing = 200;              // kyr
};

// `root` is the repository's folder (the La2004 files in resources/).
RealRecord MakeSyntheticCore(const std::string& root, const CoreRecipe& recipe);

}  // namespace lumbo::bench

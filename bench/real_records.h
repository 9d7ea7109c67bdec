#pragma once
// The two real records with published age models that the sweep is judged
// on, loaded from the project's own copies (resources/ and tests/data/,
// sources in their READMEs):
// - DSDP 607 benthic d18O against the LR04 stack; the truth is the LR04 age
//   of every sample (tests/data/DSDP607_LR04agemodel.txt);
// - ODP 926 grey scale, inverted (it falls when precession rises), against
//   the La2004 precession index; the truth is the Zeeden et al. (2013) age
//   model through its 41 points inside the record (resources/tmodel_ex1.txt).
// Tie points: the first and last point of the truth, and the point whose age
// is nearest each multiple of the spacing in between.
#include <string>
#include <utility>
#include <vector>

#include "core/linear_interpolant.h"
#include "quality/model_snapshot.h"

namespace lumbo::bench {

struct RealRecord {
    std::string name;
    double spacing = 0;  // kyr between tie points
    int tiePoints = 0;
    ModelSnapshot snapshot;
    LinearInterpolant truth;      // depth to published age
    double firstTie = 0, lastTie = 0;  // ages are judged between these depths
};

// "607" or "926"; `root` is the repository's folder. Spacing 0 takes the
// example set's own tie points (Ex0's 23 for DSDP 607). `invert926` false
// leaves the ODP 926 grey scale as measured (running opposite to the
// precession index), for judging advice to invert it.
RealRecord LoadRealRecord(const std::string& root, const std::string& name, double spacing, bool invert926 = true);

// A synthetic core whose true age is known at every depth: a target of
// astronomical-like periods (41, 23 and 19 kyr) every kyr over 1,200 kyr, and
// data every 0.05 m deposited at a rate swinging between 0.01 and 0.03
// m/kyr over 300 kyr, with Gaussian noise of the given deviation (the
// signal's is about 1) from the seed; tie points on the truth every
// `spacing` kyr. `negated` flips the data's sign.
RealRecord MakeSyntheticCore(double spacing, double noise, unsigned seed, bool negated = false);

// RMS of ages (one per data sample) against the truth, over the samples
// between the first and last tie point.
double TrueRms(const RealRecord& record, const std::vector<double>& ages);

}  // namespace lumbo::bench

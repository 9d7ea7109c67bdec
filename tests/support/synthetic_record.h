#pragma once
// A 400-kyr synthetic record whose true age is known at every depth: a
// target of astronomical-like periods (41, 23 and 19 kyr) and data deposited
// at a rate swinging between 0.01 and 0.03 m/kyr, written as the three input
// files of an alignment.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace lumbo::testing {

inline double RecordTarget(double t) {
    return std::sin(2 * M_PI * t / 41) + 0.7 * std::sin(2 * M_PI * t / 23) + 0.5 * std::sin(2 * M_PI * t / 19);
}

// Depth reached at time t.
inline double RecordDepth(double t) { return 0.02 * t + 0.01 * 400 / (2 * M_PI) * (1 - std::cos(2 * M_PI * t / 400)); }

// Time at a depth, by bisection.
inline double RecordAge(double depth) {
    double lo = 0, hi = 400;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (RecordDepth(mid) < depth ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// data.txt (a sample every dataStep m), target.txt (every kyr) and
// tmodel.txt (tie points at the ages given) in dir.
inline void WriteSyntheticRecord(TempDir& dir, double dataStep, const std::vector<int>& tieAges) {
    std::string target, data, tmodel;
    char line[96];
    for (int t = 0; t <= 400; ++t) {
        std::snprintf(line, sizeof line, "%d %.10f\n", t, RecordTarget(t));
        target += line;
    }
    for (double z = 0; z <= RecordDepth(400) + 1e-9; z += dataStep) {
        std::snprintf(line, sizeof line, "%.4f %.10f\n", z, RecordTarget(RecordAge(z)));
        data += line;
    }
    for (int t : tieAges) {
        std::snprintf(line, sizeof line, "%.6f %d\n", RecordDepth(t), t);
        tmodel += line;
    }
    dir.Write("data.txt", data);
    dir.Write("target.txt", target);
    dir.Write("tmodel.txt", tmodel);
}

}  // namespace lumbo::testing

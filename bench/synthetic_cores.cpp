/*
 * Makes a synthetic record from a CoreRecipe. The target is a standardised sum of three series
 * read from the resource files. A depth path is built with an autocorrelated log-rate, random rate
 * regimes and hiatuses. Samples at fixed depth steps read that target with red and white noise
 * added, and tie points are picked from the samples. Samples, target and ties go through temporary
 * files and the same readers as the real records before the state is snapshotted. One seeded
 * generator makes every draw, so the same recipe gives the same record.
 */
#include "synthetic_cores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "core/memory_view.h"
#include "core/series_readers.h"
#include "core/time_model.h"

namespace lumbo::bench {
namespace {

// Keeps only the second number of each pair; reading stops at the first failed read.
std::vector<double> ReadColumn(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<double> values;
    double t, v;
    while (in >> t >> v) values.push_back(v);
    return values;
}

// Sets the mean to 0 and the sample deviation (n − 1) to 1; needs at least two values that are not
// all equal.
void Standardise(std::vector<double>& v) {
    double mean = 0, squares = 0;
    for (double x : v) mean += x;
    mean /= v.size();
    for (double x : v) squares += (x - mean) * (x - mean);
    const double sd = std::sqrt(squares / (v.size() - 1));
    for (double& x : v) x = (x - mean) / sd;
}

// ETP at 1 kyr steps from 0 kyr.
std::vector<double> Etp(const std::string& root) {
    const std::string res = root + "/resources/";
    std::vector<double> e = ReadColumn(res + "La2004ecc.txt"), tilt = ReadColumn(res + "La2004obl.txt");
    const std::vector<double> perihelion = ReadColumn(res + "La2004pibar.txt");
    std::vector<double> precession(e.size());
    // Uses the raw eccentricity, before it is standardised; std::sin treats the perihelion column
    // as radians. The tilt and perihelion files must be at least as long as the eccentricity file.
    for (size_t k = 0; k < e.size(); ++k) precession[k] = e[k] * std::sin(perihelion[k]);
    Standardise(e);
    Standardise(tilt);
    Standardise(precession);
    std::vector<double> etp(e.size());
    // Precession is subtracted, and the sum is standardised again.
    for (size_t k = 0; k < e.size(); ++k) etp[k] = e[k] + tilt[k] - precession[k];
    Standardise(etp);
    return etp;
}

// Ten significant digits per number fit comfortably in the 80-character buffer.
void WriteLines(const std::string& file, const std::vector<double>& x, const std::vector<double>& y) {
    std::ofstream out(file);
    char line[80];
    for (size_t k = 0; k < x.size(); ++k) {
        std::snprintf(line, sizeof line, "%.10g %.10g\n", x[k], y[k]);
        out << line;
    }
}

}  // namespace

RealRecord MakeSyntheticCore(const std::string& root, const CoreRecipe& r) {
    std::mt19937_64 random(r.seed);
    std::normal_distribution<double> normal(0, 1);
    std::uniform_real_distribution<double> uniform(0, 1);
    const std::vector<double> etp = Etp(root);

    // Depth against age, 0.1 kyr at a time.
    const double dt = 0.1;
    // A span of 1200 gives 12000 steps of 0.1.
    const int32_t steps = static_cast<int32_t>(std::lround(r.span / dt));
    std::vector<double> regimeAt = {r.firstAge}, regimeFactor = {1};
    for (int32_t k = 0; k < r.regimes; ++k) {
        // exp(log 0.5 + u·log 4) = 0.5·4^u, so a factor is log-uniform between 0.5 and 2.
        regimeAt.push_back(r.firstAge + uniform(random) * r.span);
        regimeFactor.push_back(std::exp(std::log(0.5) + uniform(random) * std::log(4.0)));
    }
    std::vector<std::pair<double, double>> gaps;
    for (int32_t k = 0; k < r.hiatuses; ++k) {
        // A gap starts between 10% and 90% into the span; gaps may overlap.
        const double start = r.firstAge + (0.1 + 0.8 * uniform(random)) * r.span;
        gaps.emplace_back(start, start + r.hiatusLength);
    }
    // An AR(1) weight; rateMemory 10 gives phi = exp(−0.01) ≈ 0.990. The sqrt(1 − phi²) scaling
    // below keeps x's spread at rateSpread.
    const double phi = std::exp(-dt / r.rateMemory);
    double x = normal(random) * r.rateSpread;
    std::vector<double> ages(steps + 1), depths(steps + 1);
    ages[0] = r.firstAge;
    depths[0] = 0;
    for (int32_t k = 1; k <= steps; ++k) {
        const double t = r.firstAge + k * dt;
        x = phi * x + std::sqrt(1 - phi * phi) * r.rateSpread * normal(random);
        double factor = 1;
        // Passed starts overwrite factor in list order; entry 0 sits at firstAge with factor 1.
        for (size_t g = 0; g < regimeAt.size(); ++g) {
            if (t >= regimeAt[g]) factor = g == 0 ? 1 : regimeFactor[g];
        }
        bool gap = false;
        // A gap covers ages in (start, end], where the rate is zero and depth stays put.
        for (const auto& h : gaps) gap = gap || (t > h.first && t <= h.second);
        // Subtracting half the variance gives exp(x − s²/2) a mean of 1, so the mean rate stays
        // meanRate·factor.
        const double rate = gap ? 0 : r.meanRate * factor * std::exp(x - 0.5 * r.rateSpread * r.rateSpread);
        ages[k] = t;
        depths[k] = depths[k - 1] + rate * dt;
    }

    // Samples every kyrPerSample at the mean rate; each sample's age where
    // the core reaches its depth.
    const double step = r.meanRate * r.kyrPerSample;
    std::vector<double> sampleDepths, sampleAges, values;
    double red = normal(random) * r.redNoise;
    size_t at = 0;
    // Depths never fall, so `at` only moves forward across the loop.
    for (double z = 0; z <= depths.back(); z += step) {
        while (at + 1 < depths.size() && depths[at + 1] < z) ++at;
        const double z0 = depths[at], z1 = depths[std::min(at + 1, depths.size() - 1)];
        // f is 0 when z0 and z1 coincide, which avoids dividing by zero.
        const double f = z1 > z0 ? (z - z0) / (z1 - z0) : 0;
        const double age = ages[at] + f * dt;
        const double ti = std::floor(age);
        // Interpolates ETP between whole kyr; age 101.3 gives etp[101] + 0.3·(etp[102] −
        // etp[101]). The age must be at least 0.
        const double target = etp[static_cast<size_t>(ti)] + (age - ti) * (etp[static_cast<size_t>(ti) + 1] - etp[static_cast<size_t>(ti)]);
        // Red noise is AR(1) with spread redNoise, so redMemory must lie within [−1, 1].
        red = r.redMemory * red + std::sqrt(1 - r.redMemory * r.redMemory) * r.redNoise * normal(random);
        // Depths are rounded to a millionth, so the file, the truth and the ties use the same
        // values.
        sampleDepths.push_back(std::round(z * 1e6) / 1e6);
        sampleAges.push_back(age);
        values.push_back(target + red + r.whiteNoise * normal(random));
    }

    // Tie points: the first and last sample, and the sample nearest each
    // multiple of the spacing (never one inside a hiatus: the nearest age
    // below it).
    std::vector<double> tieDepths = {sampleDepths.front()}, tieAges = {sampleAges.front()};
    for (double m = std::ceil(r.firstAge / r.tieSpacing) * r.tieSpacing; m < sampleAges.back(); m += r.tieSpacing) {
        size_t best = 0;
        for (size_t k = 0; k < sampleAges.size(); ++k) {
            if (std::fabs(sampleAges[k] - m) < std::fabs(sampleAges[best] - m)) best = k;
        }
        // Keeps only a sample deeper than the last tie and not the final sample, which is appended
        // below.
        if (sampleDepths[best] > tieDepths.back() && best + 1 < sampleAges.size()) {
            tieDepths.push_back(sampleDepths[best]);
            tieAges.push_back(sampleAges[best]);
        }
    }
    tieDepths.push_back(sampleDepths.back());
    tieAges.push_back(sampleAges.back());

    RealRecord record;
    record.name = r.name;
    record.spacing = r.tieSpacing;
    record.tiePoints = static_cast<int>(tieDepths.size());
    record.firstTie = tieDepths.front();
    record.lastTie = tieDepths.back();
    // Truth maps every sample's depth to its age.
    record.truth.Build(sampleDepths, sampleAges);

    const std::string stem = "lumbo_bench_synthetic_" + std::to_string(r.seed) + "_";
    std::vector<double> targetTimes, targetValues;
    // The target runs 50 kyr past each end of the span; firstAge must be at least 50 so the index
    // stays valid. With firstAge 100 and span 1000 it covers 50 to 1150.
    for (int32_t t = static_cast<int32_t>(r.firstAge) - 50; t <= static_cast<int32_t>(r.firstAge + r.span) + 50; ++t) {
        targetTimes.push_back(t);
        targetValues.push_back(etp[t]);
    }
    WriteLines(stem + "data.txt", sampleDepths, values);
    WriteLines(stem + "target.txt", targetTimes, targetValues);
    WriteLines(stem + "tmodel.txt", tieDepths, tieAges);
    WorkingState state;
    InitialiseWorkingState(state);
    MemoryView view;
    const bool loaded = ReadData(state, view, stem + "data.txt") && ReadTarget(state, view, stem + "target.txt") &&
                        ReadTimeModel(state, view, stem + "tmodel.txt");
    // The files are removed whether or not loading succeeded.
    for (const char* f : {"data.txt", "target.txt", "tmodel.txt"}) std::remove((stem + f).c_str());
    if (!loaded) throw std::runtime_error("cannot load " + r.name);
    record.snapshot = TakeSnapshot(state, view);
    return record;
}

}  // namespace lumbo::bench

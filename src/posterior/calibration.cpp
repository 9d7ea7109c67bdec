/*
 * Scores left-out tie points against the posterior and against linear ages, and from those scores
 * works out how far to pull model ages toward linear and how much to widen intervals. Calibrate
 * picks the blend weight by a grid search. It then measures the three RMS errors, the robust scale
 * of linear error per unit of bridge, and the widening factor from the blended z-scores.
 * BlendedFoldAges applies a finished calibration to one fold. HeldOutScores reruns Calibrate once
 * per sampled fold, on the other folds only, to test those intervals out of sample.
 */
#include "posterior/calibration.h"

#include <algorithm>
#include <cmath>

namespace lumbo::posterior {

double FoldZ(const FiveQuantiles& q, double age, double resolution) {
    // The side is picked by where the age falls. With p16 = 90, p50 = 100, p84 = 120 and age 130,
    // z = 30 / 20 = 1.5. The resolution floor keeps coinciding quantiles from giving a zero
    // divisor when resolution is above 0.
    const double side = age >= q.p50 ? q.p84 - q.p50 : q.p50 - q.p16;
    return (age - q.p50) / std::max(side, resolution);
}

double MedianAbsolute(const std::vector<double>& z) {
    if (z.empty()) return 0;
    std::vector<double> a;
    for (double v : z) a.push_back(std::fabs(v));
    std::sort(a.begin(), a.end());
    const size_t n = a.size();
    // With an even count the two middle values are averaged: {0.2, 0.5, 1, 3} gives 0.75.
    return n % 2 ? a[n / 2] : 0.5 * (a[n / 2 - 1] + a[n / 2]);
}

double CalibrationFactor(const std::vector<double>& z) {
    if (z.empty()) return 1;
    // A median |z| of 1.349 gives a factor of 2; anything at or below 0.6745 is clamped to 1, so
    // intervals are never narrowed.
    return std::max(1.0, MedianAbsolute(z) / 0.6745);
}

double BridgeSpread(double t0, double t1, double age) {
    const double d1 = std::fabs(age - t0), d2 = std::fabs(t1 - age);
    // Gives 0 on either endpoint. With t0 = 0, t1 = 100 and age 50 it gives sqrt(2500 / 100) = 5.
    if (d1 + d2 <= 0 || d1 * d2 <= 0) return 0;
    return std::sqrt(d1 * d2 / (d1 + d2));
}

namespace {

// Linear ages' error on the model's intervals against the folds' (see
// calibration.h).
constexpr double kLinearOnHalf = 0.70710678118654752;

// Weight 1 gives the raw posterior median and weight 0 the linear age.
double Centre(const FoldOutcome& f, double weight) { return f.linearAge + weight * (f.rawAge.p50 - f.linearAge); }

// The spread of one side widened by the bridge term, over the side itself.
double SideWidening(double side, double bridgeTerm) { return side > 0 ? std::hypot(side, bridgeTerm) / side : 1.0; }

}  // namespace

double BlendedZ(const FoldOutcome& f, double weight, double bridgeScale) {
    const double centre = Centre(f, weight);
    // The side is chosen relative to the blended centre, not the raw median.
    const double side = std::max(f.age >= centre ? f.rawAge.p84 - f.rawAge.p50 : f.rawAge.p50 - f.rawAge.p16,
                                 f.resolution);
    return (f.age - centre) / std::hypot(side, bridgeScale * f.bridge);
}

FiveQuantiles BlendedFoldAges(const FoldOutcome& f, const Calibration& c) {
    const FiveQuantiles& q = f.rawAge;
    const double centre = Centre(f, c.weight), term = c.bridgeScale * f.bridge;
    const double below = std::max(q.p50 - q.p16, f.resolution), above = std::max(q.p84 - q.p50, f.resolution);
    // Each side is widened by its own bridge ratio before the common factor scales both.
    const double kb = c.factor * SideWidening(below, term), ka = c.factor * SideWidening(above, term);
    FiveQuantiles out;
    out.p50 = centre;
    // Each quantile keeps its raw distance from p50, scaled by the side's multiplier and measured
    // from the new centre.
    out.p16 = centre - kb * (q.p50 - q.p16);
    out.p2_5 = centre - kb * (q.p50 - q.p2_5);
    out.p84 = centre + ka * (q.p84 - q.p50);
    out.p97_5 = centre + ka * (q.p97_5 - q.p50);
    return out;
}

void Calibrate(Calibration& c) {
    std::vector<const FoldOutcome*> used;
    for (const FoldOutcome& f : c.folds) {
        if (f.sampled) used.push_back(&f);
    }
    c.usedFolds = static_cast<int32_t>(used.size());
    c.weight = 1;
    c.linearScale = c.bridgeScale = 0;
    c.posteriorRms = c.linearRms = c.blendedRms = c.linearExpected = 0;
    if (used.empty()) {
        c.medianAbsZ = 0;
        c.factor = 1;
        return;
    }
    // The weight of least squared error over the folds, on steps of 0.05.
    long double best = -1;
    // Counting down from w = 1 and replacing only on a strictly smaller sum means ties keep the
    // larger weight, closer to the posterior.
    for (int32_t step = 20; step >= 0; --step) {
        const double w = step / 20.0;
        long double sum = 0;
        for (const FoldOutcome* f : used) {
            // The linear error is scaled by 1/sqrt(2), its expected size on intervals half as
            // long.
            const double e = w * (f->rawAge.p50 - f->age) + (1 - w) * kLinearOnHalf * (f->linearAge - f->age);
            sum += static_cast<long double>(e) * e;
        }
        if (best < 0 || sum < best) {
            best = sum;
            c.weight = w;
        }
    }
    long double post = 0, lin = 0;
    std::vector<double> perBridge;
    for (const FoldOutcome* f : used) {
        const double e = f->rawAge.p50 - f->age, l = f->linearAge - f->age;
        post += static_cast<long double>(e) * e;
        lin += static_cast<long double>(l) * l;
        // Folds with a zero bridge give no per-bridge ratio. With none left, MedianAbsolute
        // returns 0, so linearScale and bridgeScale are 0.
        if (f->bridge > 0) perBridge.push_back(l / f->bridge);
    }
    const long double n = static_cast<long double>(used.size());
    c.posteriorRms = static_cast<double>(std::sqrt(post / n));
    c.linearRms = static_cast<double>(std::sqrt(lin / n));
    c.linearExpected = kLinearOnHalf * c.linearRms;
    c.linearScale = MedianAbsolute(perBridge) / 0.6745;
    long double blended = 0;
    for (const FoldOutcome* f : used) {
        const double e = Centre(*f, c.weight) - f->age;
        blended += static_cast<long double>(e) * e;
    }
    c.blendedRms = static_cast<double>(std::sqrt(blended / n));
    // A weight of 1 gives bridgeScale 0, so the spread is the posterior's own.
    c.bridgeScale = (1 - c.weight) * c.linearScale;
    std::vector<double> z;
    for (const FoldOutcome* f : used) z.push_back(BlendedZ(*f, c.weight, c.bridgeScale));
    c.medianAbsZ = MedianAbsolute(z);
    c.factor = CalibrationFactor(z);
}

}  // namespace lumbo::posterior

namespace lumbo::posterior {

double IntervalScore95(double lo, double hi, double truth) {
    // Width plus 40 times any miss: lo = 10, hi = 20, truth 25 gives 10 + 40 * 5 = 210.
    return (hi - lo) + 40 * (std::max(lo - truth, 0.0) + std::max(truth - hi, 0.0));
}

void HeldOutScores(Calibration& c) {
    c.heldOutInside = 0;
    c.heldOutScore = 0;
    int32_t n = 0;
    for (size_t k = 0; k < c.folds.size(); ++k) {
        const FoldOutcome& f = c.folds[k];
        if (!f.sampled) continue;
        // A fresh Calibration per fold, so no figures from an earlier fold carry over.
        Calibration others;
        for (size_t o = 0; o < c.folds.size(); ++o) {
            if (o != k && c.folds[o].sampled) others.folds.push_back(c.folds[o]);
        }
        Calibrate(others);
        const FiveQuantiles q = BlendedFoldAges(f, others);
        // The comparison adds 1 or 0.
        c.heldOutInside += q.p2_5 <= f.age && f.age <= q.p97_5;
        c.heldOutScore += IntervalScore95(q.p2_5, q.p97_5, f.age);
        ++n;
    }
    // The mean is taken over sampled folds only; with none the score stays 0.
    if (n > 0) c.heldOutScore /= n;
}

}  // namespace lumbo::posterior

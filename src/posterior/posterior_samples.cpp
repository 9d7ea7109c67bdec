#include "posterior/posterior_samples.h"

#include <algorithm>
#include <cmath>

namespace lumbo::posterior {
namespace {

// The linear age of a depth between an interval's tie points.
double LinearAge(const IntervalPaths& p, double depth) {
    const double z0 = p.depths.front(), z1 = p.depths.back(), t0 = p.times.front(), t1 = p.times.back();
    return z1 != z0 ? t0 + (depth - z0) / (z1 - z0) * (t1 - t0) : t0;
}

// The model's age of a sample: its raw median drawn toward the linear age by
// the calibration's weight.
double Centre(const IntervalPaths& p, const SamplePosterior& s, const Calibration& c) {
    const double linear = LinearAge(p, s.depth);
    return linear + c.weight * (s.rawAge.p50 - linear);
}

}  // namespace

void ReadSamples(const WorkingState& state, PosteriorModel& model) {
    // Every data sample inside a sampled interval (a sample on a tie point
    // shared by two goes with the upper interval).
    int32_t row = 0;
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        const IntervalResult& r = model.intervals[k];
        if (!r.sampled) continue;
        const double top = r.paths.depths.front(), bottom = r.paths.depths.back();
        while (row < state.dataCount && state.dataDepths[row] < top) ++row;
        for (; row < state.dataCount && state.dataDepths[row] <= bottom; ++row) {
            SamplePosterior s;
            s.row = row;
            s.depth = state.dataDepths[row];
            s.interval = static_cast<int32_t>(k);
            s.at = PositionOnGrid(r.paths.depths, s.depth);
            model.samples.push_back(s);
        }
    }
    std::vector<double> values(model.paths);
    for (SamplePosterior& s : model.samples) {
        const IntervalPaths& p = model.intervals[s.interval].paths;
        for (int32_t m = 0; m < p.Paths(); ++m) values[m] = p.AgeAt(m, s.at);
        s.rawAge = QuantilesOf(values);
        for (int32_t m = 0; m < p.Paths(); ++m) values[m] = p.RateAt(m, s.at);
        s.rate = QuantilesOf(values);
    }
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        if (!model.intervals[k].sampled) continue;
        const IntervalAges ages = CalibratedAges(model, static_cast<int32_t>(k), model.calibration.factor);
        for (size_t r = 0; r < ages.samples.size(); ++r) {
            values.assign(ages.values.begin() + r * model.paths, ages.values.begin() + (r + 1) * model.paths);
            SamplePosterior& s = model.samples[ages.samples[r]];
            s.age = QuantilesOf(values);
            // The median is the model's age itself (the linear age where the
            // weight is 0): the paths kept from running back in time may
            // push their quantiles off it, and the intervals then stretch to
            // hold it.
            FiveQuantiles& a = s.age;
            a.p50 = Centre(model.intervals[k].paths, s, model.calibration);
            a.p16 = std::min(a.p16, a.p50);
            a.p2_5 = std::min(a.p2_5, a.p16);
            a.p84 = std::max(a.p84, a.p50);
            a.p97_5 = std::max(a.p97_5, a.p84);
        }
    }
    double widths = 0;
    for (const SamplePosterior& s : model.samples) {
        const double w = s.age.Width95();
        widths += w;
        if (!model.suggestion.any || w > model.suggestion.width) {
            model.suggestion = {true, s.row, s.depth, w};
        }
    }
    model.meanWidth95 = model.samples.empty() ? 0 : widths / model.samples.size();
}

IntervalAges CalibratedAges(const PosteriorModel& model, int32_t interval, double factor) {
    IntervalAges out;
    const IntervalPaths& p = model.intervals[interval].paths;
    const int32_t M = p.Paths();
    for (size_t k = 0; k < model.samples.size(); ++k) {
        if (model.samples[k].interval == interval) out.samples.push_back(static_cast<int32_t>(k));
    }
    out.values.resize(out.samples.size() * M);
    const double t0 = p.times.front(), t1 = p.times.back();
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    const bool increasing = t1 >= t0;
    const double step = p.times.size() > 1 ? std::fabs(p.times[1] - p.times[0]) : 0.0;
    const Calibration& c = model.calibration;
    for (size_t r = 0; r < out.samples.size(); ++r) {
        const SamplePosterior& s = model.samples[out.samples[r]];
        const FiveQuantiles& q = s.rawAge;
        // Drawn toward linear ages by the weight, widened by the factor and,
        // in linear's share, by linear's own uncertainty there.
        const double linear = LinearAge(p, s.depth);
        const double centre = Centre(p, s, c);
        const double term = c.bridgeScale * BridgeSpread(t0, t1, linear);
        const double below = std::max(q.p50 - q.p16, step), above = std::max(q.p84 - q.p50, step);
        const auto widen = [&](double side) { return side > 0 ? factor * std::hypot(side, term) / side : factor; };
        const double kb = widen(below), ka = widen(above);
        for (int32_t m = 0; m < M; ++m) {
            const double d = p.AgeAt(m, s.at) - q.p50;
            out.values[r * M + m] = std::clamp(centre + (d < 0 ? kb : ka) * d, lo, hi);
        }
    }
    // Each path's ages in depth order never run back in time.
    for (int32_t m = 0; m < M; ++m) {
        for (size_t r = 1; r < out.samples.size(); ++r) {
            double& v = out.values[r * M + m];
            const double before = out.values[(r - 1) * M + m];
            v = increasing ? std::max(v, before) : std::min(v, before);
        }
    }
    return out;
}

std::vector<std::vector<double>> DrawnPaths(const PosteriorModel& model, int32_t K) {
    K = std::clamp(K, 0, model.paths);
    std::vector<std::vector<double>> out(K, std::vector<double>(model.samples.size(), 0.0));
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        if (!model.intervals[k].sampled) continue;
        const IntervalAges ages = CalibratedAges(model, static_cast<int32_t>(k), model.calibration.factor);
        for (size_t r = 0; r < ages.samples.size(); ++r) {
            for (int32_t m = 0; m < K; ++m) out[m][ages.samples[r]] = ages.values[r * model.paths + m];
        }
    }
    return out;
}

}  // namespace lumbo::posterior

/*
 * Builds the randomised sub-models and cases that the equality tests share, and compares their
 * results bit for bit. MakeSubModel samples a two-sine target on a grid of quarter steps from 100,
 * then reads the data off it at a wobbling rate with noise, and rounds or flattens both by kind.
 * RandomCase draws a shape first and then a maxRunLength that fits it. FirstDifference finds the
 * first differing cell and Cell words it for messages.
 */
#include "align/equality_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace lumbo::equality {

// Only the first 10 bytes of each value are compared, which leaves out any padding stored after a
// 10-byte extended value.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
// memcmp rather than ==, so a NaN matches the same NaN bits while 0.0 and -0.0 differ.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int64_t FirstDifference(const Matrix& a, const Matrix& b) {
    // Matrices of different shapes report cell 0 as the difference.
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) return 0;
    const int64_t n = static_cast<int64_t>(a.Rows()) * a.Cols();
    // One memcmp over the whole matrix settles the common equal case; empty matrices count as
    // equal.
    if (n == 0 || std::memcmp(a.Data(), b.Data(), n * sizeof(double)) == 0) return -1;
    for (int64_t k = 0; k < n; ++k) {
        if (std::memcmp(a.Data() + k, b.Data() + k, sizeof(double)) != 0) return k;
    }
    return -1;
}

std::string Cell(const Matrix& m, int64_t k) {
    std::ostringstream out;
    out.precision(17);
    // Row is k / Cols and column is k % Cols: with 3 columns, k = 7 is cell (2, 1). Precision 17
    // tells any two doubles apart.
    out << "cell (" << k / m.Cols() << ", " << k % m.Cols() << ") = " << m.Data()[k];
    return out.str();
}

SubModel MakeSubModel(std::mt19937& random, int32_t nData, int32_t nTarget, Series kind) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    const double p1 = 10 + 40 * uniform(random), p2 = 5 + 20 * uniform(random), phase = 6 * uniform(random);
    auto wave = [&](double t) { return std::sin(t / p1 * 6.283 + phase) + 0.6 * std::sin(t / p2 * 6.283); };
    SubModel m;
    const double wobble = 0.1 * uniform(random);
    for (int32_t j = 0; j < nTarget; ++j) {
        m.targetT.push_back(100.0 + 0.25 * j);
        m.target.push_back(wave(j));
    }
    for (int32_t i = 0; i < nData; ++i) {
        const double u = nData > 1 ? static_cast<double>(i) / (nData - 1) : 0.0;
        // sin(6.283 u) is near 0 at both ends, so the first and last data points fall near target
        // 0 and nTarget - 1.
        const double t = (nTarget - 1) * (u + wobble * std::sin(6.283 * u));
        m.data.push_back(wave(t) + noise(random));
    }
    if (kind == Series::Integers) {
        for (double& v : m.data) v = std::round(2 * v);
        for (double& v : m.target) v = std::round(2 * v);
    } else if (kind == Series::Flat) {
        for (int32_t i = 0; i < nData; ++i) {
            // Blocks of 7 data points, every third block set: i = 0..6, 21..27, and so on.
            if ((i / 7) % 3 == 0) m.data[i] = 0.5;
        }
        for (int32_t j = 0; j < nTarget; ++j) {
            // Target rows 20..39, 100..119, and so on.
            if ((j / 20) % 4 == 1) m.target[j] = -0.25;
        }
    }
    return m;
}

std::string Case::Describe() const {
    std::ostringstream out;
    out << nData << " x " << nTarget << ", N_Local " << settings.nLocal << ", window " << settings.windowLength
        << ", method " << settings.costMethod << ", E " << static_cast<double>(settings.elasticity)
        << (settings.allowHiatuses ? ", hiatuses" : "") << ", series " << static_cast<int>(kind);
    return out.str();
}

long double RandomElasticity(std::mt19937& random) {
    const long double choices[] = {0.5L, 0.8L, 1, 1.5L, 2, 3, 7.5L, 100, 0, -2};
    return choices[random() % (sizeof choices / sizeof choices[0])];
}

Case RandomCase(std::mt19937& random, int trial) {
    const int32_t windows[] = {0, 1, 2, 7};
    Case c;
    const bool big = trial % 10 == 0;
    c.nData = big ? 150 + static_cast<int32_t>(random() % 250) : 2 + static_cast<int32_t>(random() % 60);
    const double ratio = 1.2 + (random() % 1000) / 1000.0 * (big ? 12 : 8);
    // The target has at least nData + 2 rows.
    c.nTarget = std::max(c.nData + 2, static_cast<int32_t>(c.nData * ratio));
    // maxRunLength above 1.1 x the mean ratio (or anywhere up to nTarget - 2).
    const int32_t low = std::max<int32_t>(2, static_cast<int32_t>(1.1 * c.nTarget / c.nData) + 1);
    const int32_t high = std::max(low, c.nTarget - 2);
    // Non-big trials with trial % 7 == 3 take high. Others draw evenly from low to min(high, low +
    // 60).
    c.settings.nLocal = trial % 7 == 3 && !big ? high
                                            : low + static_cast<int32_t>(random() % (std::min(high, low + 60) - low + 1));
    c.settings.costMethod = static_cast<int32_t>(trial % 2);
    c.settings.windowLength = windows[random() % 4];
    // Correlation needs a window of at least 2, so it redraws from 2 to 10.
    if (c.settings.costMethod == 1 && c.settings.windowLength < 2) c.settings.windowLength = 2 + random() % 9;
    c.settings.elasticity = RandomElasticity(random);
    c.settings.allowHiatuses = random() % 2 == 0;
    c.kind = static_cast<Series>(random() % 3);
    return c;
}

}  // namespace lumbo::equality

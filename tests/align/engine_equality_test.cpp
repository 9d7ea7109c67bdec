// The engine's stages against the plain reference of tests/align, bit for
// bit, on randomised sub-models and matrices of many shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "align/accumulated_cost.h"
#include "align/local_cost.h"
#include "align/row_relay.h"
#include "align/reference_engine.h"
#include "align/warping_path.h"

namespace lumbo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Index of the first cell whose bits differ, or -1.
int64_t FirstDifference(const Matrix& a, const Matrix& b) {
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) return 0;
    const int64_t n = static_cast<int64_t>(a.Rows()) * a.Cols();
    if (n == 0 || std::memcmp(a.Data(), b.Data(), n * sizeof(double)) == 0) return -1;
    for (int64_t k = 0; k < n; ++k) {
        if (std::memcmp(a.Data() + k, b.Data() + k, sizeof(double)) != 0) return k;
    }
    return -1;
}

std::string Cell(const Matrix& m, int64_t k) {
    std::ostringstream out;
    out.precision(17);
    out << "cell (" << k / m.Cols() << ", " << k % m.Cols() << ") = " << m.Data()[k];
    return out.str();
}

// Everything the engine's stages produce, in the order the run calls them.
void EngineAlign(const std::vector<double>& data1, const std::vector<double>& target1,
                 const std::vector<double>& target1T, const reference::Settings& settings,
                 reference::Alignment& out) {
    const int32_t nData = static_cast<int32_t>(data1.size());
    const int32_t nTarget = static_cast<int32_t>(target1.size());
    out.cost.Resize(nTarget, nData);
    out.d.Resize(nTarget, nData);
    ASSERT_TRUE(ComputeLocalCosts(data1, target1, settings.windowLength, settings.costMethod, out.cost, out.minCost,
                                  out.maxCost, RowEvents{}));
    CloseBand(out.cost, settings.nLocal);
    ASSERT_TRUE(AccumulateCosts(out.cost, settings.nLocal, out.d, out.dLocal, out.minD, out.maxD, RowEvents{}));
    out.runStarts = TraceRunStarts(out.d, settings.nLocal, settings.elasticity, settings.allowHiatuses);
    out.matched = MatchWithinRuns(out.cost, out.runStarts);
    out.data1T1.assign(nData, 0.0);
    for (int32_t i = 0; i < nData; ++i) out.data1T1[i] = target1T[out.matched[i]];
}

void ExpectSame(const reference::Alignment& want, const reference::Alignment& got, const std::string& what) {
    const int64_t cost = FirstDifference(want.cost, got.cost);
    EXPECT_EQ(cost, -1) << what << ": Cost " << (cost >= 0 ? Cell(want.cost, cost) + " vs " + Cell(got.cost, cost) : "");
    const int64_t d = FirstDifference(want.d, got.d);
    EXPECT_EQ(d, -1) << what << ": D " << (d >= 0 ? Cell(want.d, d) + " vs " + Cell(got.d, d) : "");
    EXPECT_TRUE(SameBits(want.minCost, got.minCost)) << what << ": MinCost";
    EXPECT_TRUE(SameBits(want.maxCost, got.maxCost)) << what << ": MaxCost";
    EXPECT_TRUE(SameBits(want.minD, got.minD)) << what << ": MinD";
    EXPECT_TRUE(SameBits(want.maxD, got.maxD)) << what << ": MaxD";
    EXPECT_EQ(want.dLocal, got.dLocal) << what << ": DLocal";
    EXPECT_EQ(want.runStarts, got.runStarts) << what << ": run starts";
    EXPECT_EQ(want.matched, got.matched) << what << ": matched indices";
    EXPECT_EQ(0, std::memcmp(want.data1T1.data(), got.data1T1.data(), want.data1T1.size() * sizeof(double)))
        << what << ": Data1_T1";
}

// A sub-model: a target of a few periods on a regular grid, and the data the
// target seen through a varying rate, with noise; or integer values, so that
// many cells cost the same; or long flat stretches.
enum class Series { Smooth, Integers, Flat };

struct SubModel {
    std::vector<double> data, target, targetT;
};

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
        const double t = (nTarget - 1) * (u + wobble * std::sin(6.283 * u));
        m.data.push_back(wave(t) + noise(random));
    }
    if (kind == Series::Integers) {
        for (double& v : m.data) v = std::round(2 * v);
        for (double& v : m.target) v = std::round(2 * v);
    } else if (kind == Series::Flat) {
        for (int32_t i = 0; i < nData; ++i) {
            if ((i / 7) % 3 == 0) m.data[i] = 0.5;
        }
        for (int32_t j = 0; j < nTarget; ++j) {
            if ((j / 20) % 4 == 1) m.target[j] = -0.25;
        }
    }
    return m;
}

struct Case {
    int32_t nData, nTarget;
    reference::Settings settings;
    Series kind;
    std::string Describe() const {
        std::ostringstream out;
        out << nData << " x " << nTarget << ", N_Local " << settings.nLocal << ", window " << settings.windowLength
            << ", method " << settings.costMethod << ", E " << static_cast<double>(settings.elasticity)
            << (settings.allowHiatuses ? ", hiatuses" : "") << ", series " << static_cast<int>(kind);
        return out.str();
    }
};

void CheckCase(std::mt19937& random, const Case& c) {
    const SubModel m = MakeSubModel(random, c.nData, c.nTarget, c.kind);
    reference::Alignment want, got;
    reference::Align(m.data, m.target, m.targetT, c.settings, want);
    EngineAlign(m.data, m.target, m.targetT, c.settings, got);
    ExpectSame(want, got, c.Describe());
}

long double RandomElasticity(std::mt19937& random) {
    const long double choices[] = {0.5L, 0.8L, 1, 1.5L, 2, 3, 7.5L, 100, 0, -2};
    return choices[random() % (sizeof choices / sizeof choices[0])];
}

// Shapes from tiny to a few hundred by a few thousand, with the number of
// local steps anywhere the run's checks let it be.
TEST(EngineEquality, RandomSubModelsBothMethods) {
    std::mt19937 random(20240611);
    const int32_t windows[] = {0, 1, 2, 7};
    for (int trial = 0; trial < 120; ++trial) {
        Case c;
        const bool big = trial % 10 == 0;
        c.nData = big ? 150 + static_cast<int32_t>(random() % 250) : 2 + static_cast<int32_t>(random() % 60);
        const double ratio = 1.2 + (random() % 1000) / 1000.0 * (big ? 12 : 8);
        c.nTarget = std::max(c.nData + 2, static_cast<int32_t>(c.nData * ratio));
        // N_Local above 1.1 x the mean ratio (or anywhere up to nTarget - 2).
        const int32_t low = std::max<int32_t>(2, static_cast<int32_t>(1.1 * c.nTarget / c.nData) + 1);
        const int32_t high = std::max(low, c.nTarget - 2);
        c.settings.nLocal = trial % 7 == 3 && !big ? high
                                                : low + static_cast<int32_t>(random() % (std::min(high, low + 60) - low + 1));
        c.settings.costMethod = static_cast<int32_t>(trial % 2);
        c.settings.windowLength = windows[random() % 4];
        if (c.settings.costMethod == 1 && c.settings.windowLength < 2) c.settings.windowLength = 2 + random() % 9;
        c.settings.elasticity = RandomElasticity(random);
        c.settings.allowHiatuses = random() % 2 == 0;
        c.kind = static_cast<Series>(random() % 3);
        CheckCase(random, c);
        if (::testing::Test::HasFailure()) break;
    }
}

// A few realistic sub-models of the size a user aligns, one per method.
TEST(EngineEquality, LargerSubModels) {
    std::mt19937 random(7);
    const Case cases[] = {
        {300, 3000, {1, 0, 50, 100, false}, Series::Smooth},
        {250, 2600, {1, 0, 40, 2, true}, Series::Integers},
        {200, 2000, {10, 1, 20, 100, false}, Series::Smooth},
    };
    for (const Case& c : cases) CheckCase(random, c);
}

// When the system refuses worker threads, the stages finish on the threads
// that started, or on the calling thread alone, with the same bits. The
// sub-model is large enough for the band to be closed on worker threads too.
TEST(EngineEquality, SameBitsWhenTheSystemRefusesThreads) {
    std::mt19937 random(3);
    const Case c{260, 4100, {1, 0, 25, 100, false}, Series::Smooth};
    const SubModel m = MakeSubModel(random, c.nData, c.nTarget, c.kind);
    reference::Alignment want;
    reference::Align(m.data, m.target, m.targetT, c.settings, want);
    for (const int32_t allowed : {0, 1}) {
        const int32_t previous = RefuseWorkerThreadsAfter(allowed);
        reference::Alignment got;
        EngineAlign(m.data, m.target, m.targetT, c.settings, got);
        RefuseWorkerThreadsAfter(previous);
        ExpectSame(want, got, c.Describe() + ", worker threads allowed: " + std::to_string(allowed));
    }
}

// The band on every shape, with N_Local anywhere the stage may be given it.
TEST(EngineEquality, BandOnAnyShape) {
    for (int32_t nTarget : {1, 2, 3, 9, 40}) {
        for (int32_t nData : {1, 2, 5, 39, 41}) {
            for (int32_t nLocal : {-3, -1, 0, 1, 2, 3, 7, 38, 2147483647}) {
                Matrix want(nTarget, nData), got(nTarget, nData);
                reference::CloseBand(want, nLocal);
                CloseBand(got, nLocal);
                EXPECT_EQ(FirstDifference(want, got), -1) << nTarget << " x " << nData << ", N_Local " << nLocal;
            }
        }
    }
}

// The accumulation alone on matrices no band shaped: random finite costs of
// either sign, runs of +infinity, integer values with many equal sums, sums
// just past the 64-bit significand, large sizes that cancel around tiny
// ones, and the odd not-a-number or minus infinity.
TEST(EngineEquality, AccumulationOnArbitraryMatrices) {
    std::mt19937 random(99);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int trial = 0; trial < 80; ++trial) {
        const int32_t nTarget = 2 + static_cast<int32_t>(random() % 400);
        const int32_t nData = 1 + static_cast<int32_t>(random() % 60);
        const int32_t nLocal = static_cast<int32_t>(random() % std::min(nTarget + 2, 70)) - 1;
        const int kind = trial % 8;
        Matrix cost(nTarget, nData);
        for (int32_t j = 0; j < nTarget; ++j) {
            for (int32_t i = 0; i < nData; ++i) {
                double c = uniform(random);
                if (kind == 1) c = std::floor(4 * c);         // many equal sums
                if (kind == 2) c = -c;                        // correlation-like
                if (kind == 3) c = c - 0.5;                   // both signs
                if (kind == 4 && uniform(random) < 0.3) c = kInf;
                if (kind == 5) c = std::ldexp(c, static_cast<int>(random() % 120) - 80);  // wide exponents
                if (kind == 7) c = std::ldexp(1 + c, static_cast<int>(random() % 13) - 6);  // sums that just round
                if (kind == 6) {  // sizes that cancel exactly, tiny ones between, zeros
                    const double values[] = {0x1p40, -0x1p40, 0x1.8p-40, 0x1.1p-41, 0.0, -0.0};
                    c = values[random() % 6];
                }
                cost[j][i] = c;
            }
        }
        if (trial % 10 == 9) {
            cost[random() % nTarget][random() % nData] = (trial % 20 == 9) ? std::nan("") : -kInf;
        }
        Matrix want(nTarget, nData), got(nTarget, nData);
        std::vector<double> wantLocal, gotLocal;
        long double wantMin, wantMax, gotMin, gotMax;
        reference::Accumulate(cost, nLocal, want, wantLocal, wantMin, wantMax);
        ASSERT_TRUE(AccumulateCosts(cost, nLocal, got, gotLocal, gotMin, gotMax, RowEvents{}));
        const int64_t k = FirstDifference(want, got);
        ASSERT_EQ(k, -1) << "trial " << trial << ", " << nTarget << " x " << nData << ", N_Local " << nLocal << ": "
                         << Cell(want, k) << " vs " << Cell(got, k);
        EXPECT_TRUE(SameBits(wantMin, gotMin)) << trial;
        EXPECT_TRUE(SameBits(wantMax, gotMax)) << trial;
        EXPECT_EQ(wantLocal, gotLocal) << trial;
    }
}

// Local costs of series with values far from 1: subnormal, near the ends of
// the double range, infinite, not-a-number.
TEST(EngineEquality, LocalCostsAtExtremeMagnitudes) {
    std::mt19937 random(11);
    const double specials[] = {4.9e-324, -2.2e-308, 1e-160, 3e-200, 1.7e308, -1.2e308, 1e160, 0.0, -0.0,
                               std::numeric_limits<double>::infinity(), std::nan("")};
    for (int trial = 0; trial < 24; ++trial) {
        const int32_t nData = 3 + static_cast<int32_t>(random() % 20);
        const int32_t nTarget = nData + 1 + static_cast<int32_t>(random() % 60);
        std::vector<double> data(nData), target(nTarget);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        // Not-a-number only in every fourth trial: it spreads through
        // correlation windows.
        const size_t kinds = trial % 4 == 3 ? 11 : 10;
        for (double& v : data) v = random() % 3 == 0 ? specials[random() % kinds] : uniform(random);
        for (double& v : target) v = random() % 3 == 0 ? specials[random() % kinds] : uniform(random);
        for (int32_t method : {0, 1}) {
            for (int32_t window : {1, 2, 5}) {
                Matrix want(nTarget, nData), got(nTarget, nData);
                long double wantMin, wantMax, gotMin, gotMax;
                reference::LocalCosts(data, target, window, method, want, wantMin, wantMax);
                ASSERT_TRUE(ComputeLocalCosts(data, target, window, method, got, gotMin, gotMax, RowEvents{}));
                const int64_t k = FirstDifference(want, got);
                EXPECT_EQ(k, -1) << "trial " << trial << ", method " << method << ", window " << window << ": "
                                 << (k >= 0 ? Cell(want, k) + " vs " + Cell(got, k) : "");
                EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax))
                    << "trial " << trial << ", method " << method << ", window " << window;
            }
        }
    }
}

// Stopping at the start of a row leaves what the row-by-row stages leave,
// after the same number of event calls.
TEST(EngineEquality, StopLeavesTheSameRows) {
    std::mt19937 random(5);
    const SubModel m = MakeSubModel(random, 120, 1500, Series::Smooth);
    for (int32_t stopAt : {0, 1, 37, 700, 1499}) {
        for (int32_t method : {0, 1}) {
            struct Counts {
                int32_t starts = 0, ends = 0;
            };
            auto stopping = [stopAt](Counts& counts) {
                RowEvents events;
                events.startRow = [&counts, stopAt] { return counts.starts++ < stopAt; };
                events.endRow = [&counts] { ++counts.ends; };
                return events;
            };
            Matrix wantCost(1500, 120), gotCost(1500, 120);
            long double wantMin, wantMax, gotMin, gotMax;
            Counts wantCounts, gotCounts;
            const bool wantDone = reference::LocalCosts(m.data, m.target, 4, method, wantCost, wantMin, wantMax,
                                                        stopping(wantCounts));
            const bool gotDone =
                ComputeLocalCosts(m.data, m.target, 4, method, gotCost, gotMin, gotMax, stopping(gotCounts));
            EXPECT_EQ(wantDone, gotDone);
            EXPECT_EQ(FirstDifference(wantCost, gotCost), -1) << "local costs, stop at " << stopAt;
            EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax)) << stopAt;
            EXPECT_EQ(wantCounts.starts, gotCounts.starts) << stopAt;
            EXPECT_EQ(wantCounts.ends, gotCounts.ends) << stopAt;

            // The accumulation on complete costs.
            reference::LocalCosts(m.data, m.target, 4, method, wantCost, wantMin, wantMax);
            reference::CloseBand(wantCost, 30);
            Matrix wantD(1500, 120), gotD(1500, 120);
            std::vector<double> wantLocal, gotLocal;
            Counts wantAcc, gotAcc;
            EXPECT_EQ(reference::Accumulate(wantCost, 30, wantD, wantLocal, wantMin, wantMax, stopping(wantAcc)),
                      AccumulateCosts(wantCost, 30, gotD, gotLocal, gotMin, gotMax, stopping(gotAcc)));
            EXPECT_EQ(FirstDifference(wantD, gotD), -1) << "accumulation, stop at " << stopAt;
            EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax)) << stopAt;
            EXPECT_EQ(wantAcc.starts, gotAcc.starts) << stopAt;
            EXPECT_EQ(wantAcc.ends, gotAcc.ends) << stopAt;
        }
    }
}

}  // namespace
}  // namespace lumbo

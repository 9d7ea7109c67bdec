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
#include "align/cost_rows.h"
#include "align/equality_support.h"
#include "align/local_cost.h"
#include "align/row_relay.h"
#include "align/reference_engine.h"
#include "align/warping_path.h"

namespace lumbo {
namespace {

using namespace equality;

constexpr double kInf = std::numeric_limits<double>::infinity();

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

void CheckCase(std::mt19937& random, const Case& c) {
    const SubModel m = MakeSubModel(random, c.nData, c.nTarget, c.kind);
    reference::Alignment want, got;
    reference::Align(m.data, m.target, m.targetT, c.settings, want);
    EngineAlign(m.data, m.target, m.targetT, c.settings, got);
    ExpectSame(want, got, c.Describe());
}

// Shapes from tiny to a few hundred by a few thousand, with the number of
// local steps anywhere the run's checks let it be.
TEST(EngineEquality, RandomSubModelsBothMethods) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 120; ++trial) {
        CheckCase(random, RandomCase(random, trial));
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

// The band on every shape, with maxRunLength anywhere the stage may be given it.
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

// Windows as long as the grid or far longer: the positions past the grid
// ends are zeros that still count in every mean and deviation, without the
// stage holding or visiting them. Every cell, row by row and one at a time.
TEST(EngineEquality, WindowsLongerThanTheGrid) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 12; ++trial) {
        const int32_t nData = 3 + static_cast<int32_t>(random() % 22);
        const int32_t nTarget = nData + 1 + static_cast<int32_t>(random() % (8 * nData));
        const SubModel m = MakeSubModel(random, nData, nTarget, static_cast<Series>(trial % 3));
        for (int32_t method : {0, 1}) {
            for (int32_t window : {nData - 1, nData, nData + 1, 3 * nData + 2, 1000, 4099}) {
                if (method == 1 && window < 2) continue;
                Matrix want(nTarget, nData), got(nTarget, nData);
                long double wantMin, wantMax, gotMin, gotMax;
                reference::LocalCosts(m.data, m.target, window, method, want, wantMin, wantMax);
                ASSERT_TRUE(ComputeLocalCosts(m.data, m.target, window, method, got, gotMin, gotMax, RowEvents{}));
                const std::string what = "trial " + std::to_string(trial) + ", method " + std::to_string(method) +
                                         ", window " + std::to_string(window);
                const int64_t k = FirstDifference(want, got);
                EXPECT_EQ(k, -1) << what << ": " << (k >= 0 ? Cell(want, k) + " vs " + Cell(got, k) : "");
                EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax)) << what;
                const CostRows rows(m.data, m.target, window, method);
                for (int32_t j = 0; j < nTarget; ++j) {
                    for (int32_t i = 0; i < nData; ++i) {
                        const double cell = rows.Cell(j, i);
                        ASSERT_EQ(std::memcmp(&cell, &want[j][i], sizeof cell), 0) << what << " at " << j << ", " << i;
                    }
                }
            }
        }
    }
}

// The longest window the controls accept: Euclide costs are those of a
// window as long as the data grid, since no position beyond it is valid.
TEST(EngineEquality, LongestWindowCostsLikeTheWholeGrid) {
    std::mt19937 random(23);
    const SubModel m = MakeSubModel(random, 40, 300, Series::Smooth);
    Matrix want(300, 40), got(300, 40);
    long double wantMin, wantMax, gotMin, gotMax;
    reference::LocalCosts(m.data, m.target, 40, 0, want, wantMin, wantMax);
    ASSERT_TRUE(ComputeLocalCosts(m.data, m.target, 2147483647, 0, got, gotMin, gotMax, RowEvents{}));
    EXPECT_EQ(FirstDifference(want, got), -1);
    EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax));
    // Correlation over such a window: every cell is computed and lies in [-1, 0].
    ASSERT_TRUE(ComputeLocalCosts(m.data, m.target, 2147483647, 1, got, gotMin, gotMax, RowEvents{}));
    EXPECT_GE(gotMin, -1.0L);
    EXPECT_LE(gotMax, 0.0L);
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

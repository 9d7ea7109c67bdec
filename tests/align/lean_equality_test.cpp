// The lean run (trace bits, checkpoints of D, costs and rows of D computed
// again) against the plain reference of tests/align, bit for bit: every
// result, the extremes, every cell a colour map can ask for, and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "align/equality_support.h"
#include "align/lean_matrices.h"
#include "align/local_cost.h"
#include "align/reference_engine.h"
#include "align/warping_path.h"

namespace lumbo {
namespace {

using namespace equality;

struct LeanResult {
    std::shared_ptr<LeanMatrices> cells;
    reference::Alignment out;  // its cost and d stay empty
};

// The lean run's stages in the order the run calls them, with checkpoints
// spaced as given and a cache of cacheRows rows.
LeanResult LeanAlign(const SubModel& m, const reference::Settings& settings, LeanSpacing spacing, int64_t cacheRows) {
    const int32_t nData = static_cast<int32_t>(m.data.size());
    const int32_t nTarget = static_cast<int32_t>(m.target.size());
    LeanResult r;
    r.cells = std::make_shared<LeanMatrices>(CostRows(m.data, m.target, settings.windowLength, settings.costMethod),
                                             settings.nLocal, spacing, cacheRows * 8 * nData);
    EXPECT_TRUE(ComputeLocalCostExtremes(r.cells->Costs(), r.out.minCost, r.out.maxCost, RowEvents{}));
    TraceBits bits(nTarget, nData);
    r.out.dLocal.assign(settings.nLocal > 0 ? settings.nLocal : 0, 0.0);
    EXPECT_TRUE(r.cells->Accumulate(bits, r.out.minD, r.out.maxD, RowEvents{}));
    r.out.runStarts = TraceRunStarts(bits, nTarget, nData, settings.nLocal, settings.elasticity, settings.allowHiatuses);
    r.out.matched = MatchWithinRunsWith(nTarget, r.out.runStarts,
                                        [&r](int32_t j, int32_t i) { return r.cells->CostCell(j, i); });
    r.out.data1T1.assign(nData, 0.0);
    for (int32_t i = 0; i < nData; ++i) r.out.data1T1[i] = m.targetT[r.out.matched[i]];
    return r;
}

void ExpectSameResults(const reference::Alignment& want, const reference::Alignment& got, const std::string& what) {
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

// Cells (j, i) of both matrices from the lean cells against the reference's.
void ExpectSameCells(const reference::Alignment& want, LeanMatrices& cells,
                     const std::vector<std::pair<int32_t, int32_t>>& at, const std::string& what) {
    for (const auto& [j, i] : at) {
        const double cost = cells.CostCell(j, i);
        ASSERT_TRUE(SameBits(cost, want.cost[j][i])) << what << ": Cost at " << j << ", " << i << ": " << cost
                                                     << " vs " << want.cost[j][i];
        const double d = cells.DCell(j, i);
        ASSERT_TRUE(SameBits(d, want.d[j][i])) << what << ": D at " << j << ", " << i << ": " << d << " vs "
                                               << want.d[j][i];
    }
}

// Every cell of a small matrix, row after row in random order, or every cell
// of a few rows of a large one; then a few hundred cells anywhere, in random
// order: rows kept, rows in the cache, rows computed again from near and far
// checkpoints.
std::vector<std::pair<int32_t, int32_t>> CellsToAsk(std::mt19937& random, int32_t nTarget, int32_t nData) {
    std::vector<int32_t> rows;
    if (static_cast<int64_t>(nTarget) * nData <= 40000) {
        for (int32_t j = 0; j < nTarget; ++j) rows.push_back(j);
    } else {
        rows = {0, 1, nTarget / 3, nTarget / 2, nTarget - 2, nTarget - 1};
    }
    std::shuffle(rows.begin(), rows.end(), random);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t j : rows) {
        for (int32_t i = 0; i < nData; ++i) at.emplace_back(j, i);
    }
    for (int k = 0; k < 300; ++k) at.emplace_back(random() % nTarget, random() % nData);
    return at;
}

LeanSpacing RandomSpacing(std::mt19937& random, int32_t nTarget) {
    LeanSpacing spacing;
    spacing.checkpointInterval = 1 + static_cast<int32_t>(random() % std::max(2, nTarget / 3));
    spacing.sampleStride = 1 + static_cast<int32_t>(random() % std::max(2, nTarget / 2));
    return spacing;
}

TEST(LeanEquality, RandomSubModelsEveryResultAndCell) {
    std::mt19937 random(20240612);
    for (int trial = 0; trial < 70; ++trial) {
        const Case c = RandomCase(random, trial);
        const SubModel m = MakeSubModel(random, c.nData, c.nTarget, c.kind);
        const LeanSpacing spacing = RandomSpacing(random, c.nTarget);
        // Caches of a few rows, or large enough to keep bands to go on from.
        const int64_t cacheRows = trial % 3 == 0 ? 400 : 1 + static_cast<int64_t>(random() % 6);
        const std::string what = c.Describe() + ", checkpoints every " +
                                 std::to_string(spacing.checkpointInterval) + ", rows every " +
                                 std::to_string(spacing.sampleStride) + ", cache " + std::to_string(cacheRows);
        reference::Alignment want;
        reference::Align(m.data, m.target, m.targetT, c.settings, want);
        LeanResult got = LeanAlign(m, c.settings, spacing, cacheRows);
        ExpectSameResults(want, got.out, what);
        // Rows readied a few at a time first, as a zoomed map asks for them.
        std::vector<int32_t> rows;
        for (int k = 0; k < 12; ++k) rows.push_back(static_cast<int32_t>(random() % c.nTarget));
        const int64_t slice = 1 + static_cast<int64_t>(random() % 40);
        for (int calls = 0; !got.cells->PrepareDRows(rows, slice); ++calls) {
            ASSERT_LT(calls, 10 * c.nTarget) << what << ": readying in slices of " << slice << " rows never ends";
        }
        ExpectSameCells(want, *got.cells, CellsToAsk(random, c.nTarget, c.nData), what);
        EXPECT_LE(got.cells->CachedRows(), std::max<int64_t>(cacheRows, 12)) << what;  // or the last request's rows
        if (::testing::Test::HasFailure()) break;
    }
}

// Rows made ready in one pass are then at hand, and their cells are D's; the
// cache keeps the rows of the last request and, up to its size, those used
// last.
TEST(LeanEquality, PreparedRowsAreReadyAndExact) {
    std::mt19937 random(8);
    const SubModel m = MakeSubModel(random, 60, 700, Series::Smooth);
    const reference::Settings settings{3, 1, 20, 100, false};
    reference::Alignment want;
    reference::Align(m.data, m.target, m.targetT, settings, want);
    LeanResult got = LeanAlign(m, settings, LeanSpacing{97, 40}, 10);
    LeanMatrices& cells = *got.cells;

    // Kept: every 40th row and the 20 rows before every 97th.
    EXPECT_EQ(cells.ReadyDRow(0, 699, 80), 80);
    EXPECT_EQ(cells.ReadyDRow(165, 180, 170), 174);
    EXPECT_EQ(cells.ReadyDRow(301, 302, 301), -1);

    std::vector<int32_t> rows;
    for (int32_t j = 301; j < 360; j += 3) rows.push_back(j);  // 20 rows, none kept
    cells.PrepareDRows(rows);
    EXPECT_EQ(cells.CachedRows(), 20);
    for (int32_t j : rows) EXPECT_EQ(cells.ReadyDRow(j, j, j), j);
    EXPECT_EQ(cells.ReadyDRow(302, 305, 303), 304);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t j : rows) {
        for (int32_t i = 0; i < 60; ++i) at.emplace_back(j, i);
    }
    ExpectSameCells(want, cells, at, "prepared rows");

    cells.PrepareDRows({500, 505});
    EXPECT_EQ(cells.CachedRows(), 10);
    EXPECT_EQ(cells.ReadyDRow(500, 500, 500), 500);
    EXPECT_EQ(cells.ReadyDRow(301, 301, 301), -1);  // used longest ago, dropped
    ExpectSameCells(want, cells, {{301, 7}, {301, 59}, {505, 33}}, "rows dropped and computed again");
}

// With room in the cache a pass leaves its last rows as a band, and the next
// pass further on goes on from there rather than from its checkpoint: the
// rows are still D's.
TEST(LeanEquality, PassesGoOnFromTheBandsTheyLeave) {
    std::mt19937 random(9);
    const SubModel m = MakeSubModel(random, 50, 900, Series::Integers);
    const reference::Settings settings{1, 0, 12, 100, true};
    reference::Alignment want;
    reference::Align(m.data, m.target, m.targetT, settings, want);
    LeanResult got = LeanAlign(m, settings, LeanSpacing{300, 1000}, 200);
    LeanMatrices& cells = *got.cells;
    cells.PrepareDRows({350});
    for (int32_t j = 339; j <= 350; ++j) EXPECT_EQ(cells.ReadyDRow(j, j, j), j) << j;  // the band of 12 rows
    EXPECT_EQ(cells.ReadyDRow(338, 338, 338), -1);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t j : {339, 350, 351, 357, 420, 599, 601}) {
        for (int32_t i = 0; i < 50; ++i) at.emplace_back(j, i);
    }
    ExpectSameCells(want, cells, at, "rows from bands");
}

// Rows asked for with a budget are computed a stretch at a time, each call
// going on from the band the last one left, until all are ready.
TEST(LeanEquality, BudgetedPreparationGoesOnWhereItStopped) {
    std::mt19937 random(10);
    const SubModel m = MakeSubModel(random, 40, 1200, Series::Smooth);
    const reference::Settings settings{2, 0, 10, 100, false};
    reference::Alignment want;
    reference::Align(m.data, m.target, m.targetT, settings, want);
    LeanResult got = LeanAlign(m, settings, LeanSpacing{1000, 1200}, 2000);
    LeanMatrices& cells = *got.cells;
    const std::vector<int32_t> rows{1100, 1150, 1190};
    int calls = 0;
    while (!cells.PrepareDRows(rows, 40)) {
        ASSERT_LT(++calls, 10);  // 190 rows from the checkpoint at 1000
    }
    EXPECT_GE(calls, 4);
    for (int32_t j : rows) EXPECT_EQ(cells.ReadyDRow(j, j, j), j);

    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t j : {1039, 1040, 1100, 1150, 1190}) {
        for (int32_t i = 0; i < 40; ++i) at.emplace_back(j, i);
    }
    ExpectSameCells(want, cells, at, "budgeted");

    // A row cached alone (1100, in the middle of an earlier pass) between
    // the checkpoint and the row asked for is passed over: each call goes on
    // from the band the last one left, not from the checkpoint again.
    LeanResult fresh = LeanAlign(m, settings, LeanSpacing{1000, 1200}, 2000);
    fresh.cells->PrepareDRows({1100, 1199});
    calls = 0;
    while (!fresh.cells->PrepareDRows({1150}, 15)) {
        ASSERT_LT(++calls, 20);
    }
    at.clear();
    for (int32_t i = 0; i < 40; ++i) at.emplace_back(1150, i);
    ExpectSameCells(want, *fresh.cells, at, "budgeted past a lone row");

    // A band that ends on a kept row (every 15th is kept; 21 rows from the
    // checkpoint at 1000 end on 1020) is a band to go on from too.
    LeanResult kept = LeanAlign(m, settings, LeanSpacing{1000, 15}, 2000);
    calls = 0;
    while (!kept.cells->PrepareDRows({1150}, 21)) {
        ASSERT_LT(++calls, 20);
    }
    ExpectSameCells(want, *kept.cells, at, "budgeted from bands ending on kept rows");
}

// A stop at the start of any row leaves the extremes of the rows computed,
// after the same row events, in either stage.
TEST(LeanEquality, StopAtAnyRowLeavesTheSameExtremesAndEvents) {
    std::mt19937 random(5);
    const SubModel m = MakeSubModel(random, 120, 1500, Series::Smooth);
    struct Counts {
        int32_t starts = 0, ends = 0;
    };
    auto stopping = [](Counts& counts, int32_t stopAt) {
        RowEvents events;
        events.startRow = [&counts, stopAt] { return counts.starts++ < stopAt; };
        events.endRow = [&counts] { ++counts.ends; };
        return events;
    };
    for (int32_t stopAt : {0, 1, 37, 511, 512, 700, 1499}) {
        for (int32_t method : {0, 1}) {
            Matrix wantCost(1500, 120);
            long double wantMin, wantMax, gotMin, gotMax;
            Counts wantCounts, gotCounts;
            const bool wantDone =
                reference::LocalCosts(m.data, m.target, 4, method, wantCost, wantMin, wantMax, stopping(wantCounts, stopAt));
            LeanMatrices cells(CostRows(m.data, m.target, 4, method), 30, LeanSpacing{200, 50}, 1 << 20);
            EXPECT_EQ(wantDone, ComputeLocalCostExtremes(cells.Costs(), gotMin, gotMax, stopping(gotCounts, stopAt)));
            EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax)) << "local costs, stop at " << stopAt;
            EXPECT_EQ(wantCounts.starts, gotCounts.starts) << stopAt;
            EXPECT_EQ(wantCounts.ends, gotCounts.ends) << stopAt;

            reference::LocalCosts(m.data, m.target, 4, method, wantCost, wantMin, wantMax);
            reference::CloseBand(wantCost, 30);
            Matrix wantD(1500, 120);
            std::vector<double> wantLocal;
            Counts wantAcc, gotAcc;
            TraceBits bits(1500, 120);
            EXPECT_EQ(reference::Accumulate(wantCost, 30, wantD, wantLocal, wantMin, wantMax, stopping(wantAcc, stopAt)),
                      cells.Accumulate(bits, gotMin, gotMax, stopping(gotAcc, stopAt)));
            EXPECT_TRUE(SameBits(wantMin, gotMin) && SameBits(wantMax, gotMax)) << "accumulation, stop at " << stopAt;
            EXPECT_EQ(wantAcc.starts, gotAcc.starts) << stopAt;
            EXPECT_EQ(wantAcc.ends, gotAcc.ends) << stopAt;
        }
    }
}

}  // namespace
}  // namespace lumbo

// The stochastic back-trace: paths drawn in proportion to their probability
// (counted against every path written out), inside the band, the same bits
// on any number of threads and whether the columns are kept or computed
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "posterior/path_sampler.h"
#include "posterior/sample_stream.h"
#include "small_lattices.h"

namespace lumbo::posterior {
namespace {

using testing::SmallSettings;
using testing::SmallState;

// Every path (its run starts) with its weight.
std::map<std::vector<int32_t>, double> EveryPath(const Lattice& lattice, const RunLengthPrior& prior,
                                                 EmissionModel em) {
    // A cell weighs exp(-kappa (cost + shift)) inside its column's open rows and 0 outside them.
    const int32_t nT = lattice.Rows(), nD = lattice.Cols();
    const auto cell = [&](int32_t j, int32_t i) {
        const ColumnRows& open = lattice.Open(i);
        if (j < open.lo || j > open.hi) return 0.0;
        return std::exp(-em.kappa * (lattice.Cost(j, i) + em.shift));
    };
    // Runs up to NLocal take the prior's own weight. A longer run takes a geometric tail: with c =
    // Continue, L = NLocal + 2 gives Hiatus (1 - c) c.
    const auto runWeight = [&](int32_t L) {
        if (L <= prior.NLocal()) return prior.Run(L);
        return prior.Hiatus() * (1 - prior.Continue()) * std::pow(prior.Continue(), L - prior.NLocal() - 1);
    };
    std::map<std::vector<int32_t>, double> paths;
    std::vector<int32_t> starts(nD);
    // This walks every path depth-first. Sample i starts at row start, and each run length L
    // multiplies in the weight of the row the run now covers. The last sample must start at row nT
    // - 1 and adds only that cell's weight.
    std::function<void(int32_t, int32_t, double)> walk = [&](int32_t i, int32_t start, double w) {
        starts[i] = start;
        if (i == nD - 1) {
            if (start == nT - 1 && cell(nT - 1, nD - 1) > 0) paths[starts] = w * cell(nT - 1, nD - 1);
            return;
        }
        double e = 1;
        // Runs stop one row short of nT - 1, so the next start never passes the row that the last
        // sample must take.
        for (int32_t L = 1; start + L <= nT - 1; ++L) {
            e *= cell(start + L - 1, i);
            // Once a closed cell enters the product, every longer run holds it too, so no longer L
            // can weigh more than 0.
            if (e == 0) break;
            if (runWeight(L) > 0) walk(i + 1, start + L, w * runWeight(L) * e);
        }
    };
    walk(0, 0, 1.0);
    return paths;
}

struct SmallModel {
    WorkingState state;
    Lattice lattice;
    RunLengthPrior prior;
    EmissionModel em{1.2, 0};
    SmallModel(int32_t dataLast, int32_t targetLast, long double minRate, long double maxRate, bool hiatuses, double h)
        : state(SmallState(dataLast, targetLast, 0.3)),
          lattice(state, 0, 1, SmallSettings(minRate, maxRate, hiatuses)),
          prior(lattice.MeanRun(), lattice.NLocal(), 0.5, hiatuses ? h : 0) {}

    // With blockColumns 0, every column is kept, according to the memory-planning test below.
    // Larger values set a block size.
    PathDraw Draw(int32_t paths, int32_t threads, int32_t blockColumns, uint64_t seed = 7) const {
        ColumnTeam team(threads);
        SamplerMemory memory;
        memory.blockColumns = blockColumns;
        PathDraw draw;
        EXPECT_EQ(SamplePaths(lattice, prior, em, paths, StreamKey(seed, 1), memory, team, {}, draw),
                  SampleOutcome::Done);
        return draw;
    }
};

// Pearson's statistic of the counts against the exact probabilities, cells
// expecting fewer than 5 draws pooled.
double ChiSquare(const std::map<std::vector<int32_t>, double>& exact, const PathDraw& draw, int32_t& degrees) {
    // Weights are normalised by their total, so a path's expected count is paths × weight / total.
    double total = 0;
    for (const auto& p : exact) total += p.second;
    std::map<std::vector<int32_t>, int32_t> counts;
    for (int32_t m = 0; m < draw.paths; ++m) {
        const std::vector<int32_t> path(draw.Path(m), draw.Path(m) + draw.samples);
        // Every drawn path must be one the enumeration gave a positive weight.
        EXPECT_TRUE(exact.count(path)) << "a drawn path of weight 0";
        ++counts[path];
    }
    double chi = 0, pooledExpected = 0, pooledCount = 0;
    // Degrees starts at -1 so that it ends as the number of scored cells minus one, with the
    // pooled cell counting once.
    degrees = -1;
    for (const auto& p : exact) {
        const double expected = draw.paths * p.second / total;
        const double count = counts.count(p.first) ? counts[p.first] : 0;
        // Cells expecting under 5 draws go into one pooled cell, keeping each term's denominator
        // large enough for the chi-square approximation.
        if (expected < 5) {
            pooledExpected += expected;
            pooledCount += count;
            continue;
        }
        chi += (count - expected) * (count - expected) / expected;
        ++degrees;
    }
    if (pooledExpected > 0) {
        chi += (pooledCount - pooledExpected) * (pooledCount - pooledExpected) / pooledExpected;
        ++degrees;
    }
    return chi;
}

TEST(PathSamplerTest, PathsComeInProportionToTheirProbability) {
    for (bool hiatuses : {false, true}) {
        const SmallModel s(4, 9, 0.25L, 1.3L, hiatuses, 0.1);
        const auto exact = EveryPath(s.lattice, s.prior, s.em);
        // With too few paths, the test would have too few degrees of freedom to tell a biased
        // sampler from chance.
        ASSERT_GT(exact.size(), 20u);
        const PathDraw draw = s.Draw(20000, 2, 0);
        int32_t degrees = 0;
        const double chi = ChiSquare(exact, draw, degrees);
        // The bound is the chi-square mean plus 4.5 standard deviations, sqrt(2 k). With 20
        // degrees, that is 20 + 4.5 × 6.32 ≈ 48.5.
        ASSERT_GT(degrees, 10);
        // Above the 99.9th percentile of chi-square for these degrees of freedom.
        EXPECT_LT(chi, degrees + 4.5 * std::sqrt(2.0 * degrees)) << "hiatuses " << hiatuses << ", " << exact.size()
                                                                 << " paths";
    }
}

// Blocks computed again whole (hiatuses) or only where the paths can have
// come from (none).
TEST(PathSamplerTest, TheSameBitsOnAnyThreadsAndWhenColumnsAreComputedAgain) {
    // The reference is one thread with every column kept. Each other thread count and block size
    // must give the same run starts and log weights, compared exactly.
    for (bool hiatuses : {true, false}) {
        const SmallModel s(30, 70, 0.3L, 2.0L, hiatuses, 0.02);
        const PathDraw reference = s.Draw(300, 1, 0);
        for (int32_t threads : {1, 3}) {
            for (int32_t blockColumns : {0, 1, 4, 7}) {
                const PathDraw draw = s.Draw(300, threads, blockColumns);
                EXPECT_EQ(draw.runStarts, reference.runStarts)
                    << threads << " threads, blocks of " << blockColumns << ", hiatuses " << hiatuses;
                EXPECT_EQ(draw.logWeight, reference.logWeight);
            }
        }
        // A different seed must change the draw, so the equality above is not one the seed cannot
        // affect.
        EXPECT_NE(s.Draw(300, 1, 0, 8).runStarts, reference.runStarts) << "another seed, other paths";
    }
}

// Without hiatuses, each run is 1 to NLocal rows long. Each path starts at row 0 and its last
// sample sits at the last row.
TEST(PathSamplerTest, NoPathCrossesAClosedCell) {
    const SmallModel s(40, 90, 0.25L, 1.5L, false, 0);
    const PathDraw draw = s.Draw(500, 2, 5);
    for (int32_t m = 0; m < draw.paths; ++m) {
        const int32_t* starts = draw.Path(m);
        ASSERT_EQ(starts[0], 0);
        ASSERT_EQ(starts[draw.samples - 1], s.lattice.Rows() - 1);
        for (int32_t i = 0; i + 1 < draw.samples; ++i) {
            const int32_t run = starts[i + 1] - starts[i];
            ASSERT_GE(run, 1);
            ASSERT_LE(run, s.lattice.NLocal());
            const ColumnRows& open = s.lattice.Open(i);
            ASSERT_GE(starts[i], open.lo) << "path " << m << " sample " << i;
            // Sample i's run covers rows starts[i] to starts[i + 1] - 1, and both ends must lie
            // within the column's open rows.
            ASSERT_LE(starts[i + 1] - 1, open.hi) << "path " << m << " sample " << i;
        }
    }
}

// A budget of 1 GiB keeps every column. A quarter of that plan's bytes must force blocks of more
// than one column and use under a third of the memory.
TEST(PathSamplerMemoryTest, KeepsEveryColumnWhenTheyFitAndBlocksOtherwise) {
    const SmallModel s(200, 500, 0.2L, 2.0L, false, 0);
    const SamplerMemory roomy = PlanSamplerMemory(s.lattice, 100, int64_t{1} << 30);
    EXPECT_EQ(roomy.blockColumns, 0);
    const SamplerMemory tight = PlanSamplerMemory(s.lattice, 100, roomy.bytes / 4);
    EXPECT_GT(tight.blockColumns, 1);
    EXPECT_LT(tight.bytes, roomy.bytes / 3);
}

}  // namespace
}  // namespace lumbo::posterior

// The forward pass against every path of small lattices, written out one by
// one: the summed weight, the band, hiatuses, the threads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "posterior/fast_exp.h"
#include "posterior/forward_pass.h"
#include "small_lattices.h"

namespace lumbo::posterior {
namespace {

using testing::SmallSettings;
using testing::SmallState;

// Weight of one run of length L under the prior, hiatuses included.
double RunWeight(const RunLengthPrior& prior, int32_t L) {
    // Lengths up to NLocal take the prior's own run weight. Longer runs are hiatuses with a
    // geometric tail: for L = NLocal + 3 the weight is Hiatus * (1 - Continue) * Continue^2, and
    // with Hiatus 0 every such length weighs 0.
    if (L <= prior.NLocal()) return prior.Run(L);
    return prior.Hiatus() * (1 - prior.Continue()) * std::pow(prior.Continue(), L - prior.NLocal() - 1);
}

// Every path from the first to the last target sample, its weight by the
// definition: runs of every sample but the last (which is the last target
// sample alone), each cell's emission term, 0 on a closed cell.
double BruteForceWeight(const Lattice& lattice, const RunLengthPrior& prior, EmissionModel em) {
    const int32_t nT = lattice.Rows(), nD = lattice.Cols();
    // A cell outside its column's open rows weighs 0, so every path through it drops out of the
    // sum.
    const auto cell = [&](int32_t j, int32_t i) {
        const ColumnRows& open = lattice.Open(i);
        if (j < open.lo || j > open.hi) return 0.0;
        return std::exp(-em.kappa * (lattice.Cost(j, i) + em.shift));
    };
    // from(i, start) sums over the ways for data sample i to begin its run at target row start;
    // the run covers rows start to start + L - 1, and the next sample starts at start + L.
    std::function<double(int32_t, int32_t)> from = [&](int32_t i, int32_t start) -> double {
        if (i == nD - 1) return start == nT - 1 ? cell(nT - 1, nD - 1) : 0.0;
        double total = 0;
        double e = 1;
        // The bound start + L <= nT - 1 keeps the last row for the last sample. e is the emission
        // product of the run so far, and once it reaches 0 every longer run also crosses that
        // closed cell, so the loop stops.
        for (int32_t L = 1; start + L <= nT - 1; ++L) {
            e *= cell(start + L - 1, i);
            if (e == 0) break;
            const double w = RunWeight(prior, L);
            // Lengths that weigh 0, such as hiatus lengths when hiatuses are off, are skipped
            // without recursing.
            if (w > 0) total += w * e * from(i + 1, start + L);
        }
        return total;
    };
    return from(0, 0);
}

struct Case {
    const char* name;
    int32_t dataLast, targetLast;
    long double minRate, maxRate;
    bool hiatuses;
    double hiatus;
    int32_t window, method;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ForwardPassTest : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardPassTest, SummedWeightIsThatOfEveryPathWrittenOut) {
    const Case& c = GetParam();
    const WorkingState state = SmallState(c.dataLast, c.targetLast);
    // Each case compares the pass's log weight with the brute-force sum for two prior widths and
    // for one and three threads, so splitting the work over threads must agree within 1e-12 in the
    // log.
    const Lattice lattice(state, 0, 1, SmallSettings(c.minRate, c.maxRate, c.hiatuses, c.window, c.method));
    for (double width : {0.2, 0.7}) {
        const RunLengthPrior prior(lattice.MeanRun(), lattice.NLocal(), width, c.hiatuses ? c.hiatus : 0);
        // kappa is 0.8 throughout; the shift is 1 only for method 1, the correlation method, and 0
        // otherwise.
        const EmissionModel em{0.8, c.method == 1 ? 1.0 : 0.0};
        const double expected = BruteForceWeight(lattice, prior, em);
        ASSERT_GT(expected, 0);
        for (int32_t threads : {1, 3}) {
            ColumnTeam team(threads);
            ForwardPass pass(lattice, prior, em, team);
            ASSERT_EQ(pass.Run(0, lattice.Cols() - 2, nullptr, 0, nullptr), PassOutcome::Done);
            EXPECT_NEAR(pass.LogWeight(), std::log(expected), 1e-12)
                << c.name << " width " << width << " threads " << threads;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallLattices, ForwardPassTest,
    ::testing::Values(Case{"plain", 5, 9, 0.5L, 1.5L, false, 0, 1, 0},
                      Case{"narrow band", 6, 9, 0.55L, 1.2L, false, 0, 1, 0},
                      Case{"window 3", 5, 8, 0.4L, 1.6L, false, 0, 3, 0},
                      Case{"correlation", 6, 7, 0.5L, 1.6L, false, 0, 3, 1},
                      Case{"hiatuses", 5, 9, 0.5L, 1.5L, true, 0.05, 1, 0},
                      Case{"hiatuses, long runs likely", 4, 10, 0.3L, 1.3L, true, 0.3, 1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Every character other than a letter or a digit becomes '_', since gtest allows only
        // those in parameter names; "window 3" becomes "window_3".
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(FastExpTest, AgreesWithTheLibraryWithinTwoUnitsInTheLastPlace) {
    // x grows by 1.37% plus 0.001 at each step: dense for small x and geometric further on, up to
    // just below 708, where exp(-x) is still a normal double.
    for (double x = 0; x < 708; x = x * 1.0137 + 1e-3) {
        const double want = std::exp(-x), got = ExpNegative(x);
        // The allowed error is two gaps between want and the next double above it.
        EXPECT_LE(std::fabs(got - want), 2 * (std::nextafter(want, 1e300) - want)) << x;
    }
    // The edge values must be exact: 1 at 0, and 0 at 709, where the library result would be
    // subnormal, and also for infinity and NaN.
    EXPECT_EQ(ExpNegative(0), 1.0);
    EXPECT_EQ(ExpNegative(709), 0.0);
    EXPECT_EQ(ExpNegative(INFINITY), 0.0);
    EXPECT_EQ(ExpNegative(NAN), 0.0);
}

}  // namespace
}  // namespace lumbo::posterior

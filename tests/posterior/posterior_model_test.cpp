// The whole posterior of a small synthetic core: the same numbers on any
// number of threads, every data sample placed once, calibrated paths that
// stay between their tie points, underflow and cancellation reported.
#include <gtest/gtest.h>

#include <cmath>

#include "align/row_relay.h"
#include "core/memory_guard.h"
#include "core/linear_interpolant.h"
#include "posterior/posterior_files.h"
#include "posterior/posterior_model.h"
#include "posterior/posterior_samples.h"
#include "quality/posterior_request.h"
#include "support/fixtures.h"

namespace lumbo::posterior {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// This is the age of depth z on the synthetic core's true depth-age curve.
double Age(double z) { return testing::CoreAge(z, 150); }

// Four tie points on the true depth-age curve, rates 0.5-2x each sub-model's mean.
class PosteriorModelTest : public ::testing::Test {
protected:
    // Tie points sit at the true depths of times 0, 40, 90 and 150. The data signal is the target
    // signal read at each depth's true age, so an exact alignment exists. The snapshot is taken
    // after loading, and every run is built from it.
    void SetUp() override {
        std::string tmodel;
        for (double t : {0.0, 40.0, 90.0, 150.0}) {
            tmodel += std::to_string(testing::CoreDepth(t)) + " " + std::to_string(t) + "\n";
        }
        s.Load(SeriesText(301, 0, 0.25, [](double z) { return testing::CoreSignal(Age(z)); }),
               SeriesText(1501, 0, 0.1, testing::CoreSignal), tmodel);
        snapshot = TakeSnapshot(s.state, s.view);
        settings.band = RateBand{0.4, 2.5, false};
    }
    // The request is rebuilt from the snapshot on each call, and only paths, seed and workers are
    // overridden. Runs therefore differ in nothing else.
    PosteriorModel Run(int32_t workers, uint64_t seed = 1, const PosteriorProgress& progress = {}) const {
        PosteriorRequest request = BuildPosteriorRequest(snapshot, settings, std::nullopt);
        request.paths = 200;
        request.seed = seed;
        request.workers = workers;
        return RunPosterior(snapshot.state, request, progress);
    }
    LoadedState s;
    ModelSnapshot snapshot;
    SettingsOverrides settings;
};

TEST_F(PosteriorModelTest, SameNumbersOnAnyThreadsAndTheSeedNamesTheDraws) {
    const PosteriorModel one = Run(1);
    ASSERT_EQ(one.status, PosteriorStatus::Done) << one.problem;
    const PosteriorModel three = Run(3);
    EXPECT_EQ(IntervalsTable(three), IntervalsTable(one));
    EXPECT_EQ(EnsembleTable(three, 0), EnsembleTable(one, 0));
    EXPECT_EQ(three.hyperparameters, one.hyperparameters);
    EXPECT_EQ(three.calibration.factor, one.calibration.factor);
    // Seed 2 must change the drawn ensemble; otherwise the equalities above would prove nothing
    // about threads.
    EXPECT_NE(EnsembleTable(Run(1, 2), 0), EnsembleTable(one, 0));
    // Threads the system refuses: the work goes to those that started, or
    // to the calling thread.
    for (int32_t allowed : {0, 1}) {
        // The call returns the previous limit. That limit is restored before any assertion, so a
        // failure cannot leave later tests short of threads.
        const int32_t previous = RefuseWorkerThreadsAfter(allowed);
        const PosteriorModel refused = Run(3);
        RefuseWorkerThreadsAfter(previous);
        EXPECT_EQ(IntervalsTable(refused), IntervalsTable(one)) << allowed << " threads allowed";
    }
}

// Samples come in row order, one for each data row between the first and last tie depths. A row
// lying exactly on a tie depth must have both 95 % bounds equal to that tie's age.
TEST_F(PosteriorModelTest, EveryDataSampleBetweenTheTiesOnceTiePointsAtTheirAges) {
    const PosteriorModel m = Run(2);
    ASSERT_EQ(m.status, PosteriorStatus::Done);
    const WorkingState& st = snapshot.state;
    size_t k = 0;
    for (int32_t row = 0; row < st.dataCount; ++row) {
        const double z = st.dataDepths[row];
        if (z < st.tieDepths.front() || z > st.tieDepths.back()) continue;
        ASSERT_LT(k, m.samples.size());
        EXPECT_EQ(m.samples[k].row, row);
        for (int32_t t = 0; t < st.tiePointCount; ++t) {
            if (z == st.tieDepths[t]) {
                EXPECT_EQ(m.samples[k].age.p2_5, st.tieTimes[t]);
                EXPECT_EQ(m.samples[k].age.p97_5, st.tieTimes[t]);
            }
        }
        ++k;
    }
    EXPECT_EQ(k, m.samples.size());
    EXPECT_EQ(m.calibration.folds.size(), 2u);
    EXPECT_EQ(m.calibration.usedFolds, 2);
}

// The summed squared error of the posterior median against the true age must be under half that of
// straight-line interpolation between the ties.
TEST_F(PosteriorModelTest, MedianAgesBeatLinearOnACleanCore) {
    const PosteriorModel m = Run(2);
    ASSERT_EQ(m.status, PosteriorStatus::Done);
    LinearInterpolant linear;
    linear.Build(snapshot.state.tieDepths, snapshot.state.tieTimes);
    double posterior = 0, tiesOnly = 0;
    for (const SamplePosterior& s : m.samples) {
        const double truth = Age(s.depth);
        posterior += (s.age.p50 - truth) * (s.age.p50 - truth);
        tiesOnly += (linear.Calc(s.depth) - truth) * (linear.Calc(s.depth) - truth);
    }
    EXPECT_LT(posterior, 0.5 * tiesOnly);
}

// Both the raw scale and a fivefold widening are checked, so calibration can never push ages
// outside the interval's time range or make them run backwards.
TEST_F(PosteriorModelTest, CalibratedPathsStayBetweenTheirTiesAndNeverRunBackInTime) {
    const PosteriorModel m = Run(2);
    ASSERT_EQ(m.status, PosteriorStatus::Done);
    for (double factor : {1.0, 5.0}) {
        for (int32_t k = 0; k < static_cast<int32_t>(m.intervals.size()); ++k) {
            const IntervalAges ages = CalibratedAges(m, k, factor);
            const double t0 = m.intervals[k].paths.times.front(), t1 = m.intervals[k].paths.times.back();
            for (int32_t p = 0; p < m.paths; ++p) {
                for (size_t r = 0; r < ages.samples.size(); ++r) {
                    // Ages are stored sample by sample, each holding one value per path, at index
                    // r × paths + p.
                    const double a = ages.values[r * m.paths + p];
                    ASSERT_GE(a, t0);
                    ASSERT_LE(a, t1);
                    if (r > 0) {
                        ASSERT_GE(a, ages.values[(r - 1) * m.paths + p]);
                    }
                }
            }
        }
    }
    // The tables' intervals are those of the calibrated paths, wider than the raw ones.
    double raw = 0, calibrated = 0;
    for (const SamplePosterior& s : m.samples) {
        raw += s.rawAge.Width95();
        calibrated += s.age.Width95();
    }
    // The widening is only checked where the factor clearly exceeds 1. A factor near 1 leaves the
    // calibrated and raw widths close.
    if (m.calibration.factor > 1.2) {
        EXPECT_GT(calibrated, 1.1 * raw);
    }
    EXPECT_DOUBLE_EQ(m.meanWidth95, calibrated / m.samples.size());
    // No calibrated 95 % width may exceed the suggested width.
    for (const SamplePosterior& s : m.samples) EXPECT_LE(s.age.Width95(), m.suggestion.width);
}

TEST_F(PosteriorModelTest, CancellingStopsTheJob) {
    int calls = 0;
    // The callback returns false on its first call, so the job must stop after exactly one
    // progress report with no samples.
    const PosteriorModel m = Run(2, 1, [&](int32_t, int32_t) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m.status, PosteriorStatus::Cancelled);
    EXPECT_TRUE(m.samples.empty());
}

TEST_F(PosteriorModelTest, ARefusedIntervalIsReportedAndTheOthersSampled) {
    PosteriorRequest request = BuildPosteriorRequest(snapshot, settings, std::nullopt);
    request.paths = 50;
    request.intervals[1].settings.minRate = request.intervals[1].settings.maxRate;  // N_Local 1
    const PosteriorModel m = RunPosterior(snapshot.state, request);
    ASSERT_EQ(m.status, PosteriorStatus::Done);
    EXPECT_TRUE(m.intervals[0].sampled);
    EXPECT_FALSE(m.intervals[1].sampled);
    // rfind with position 0 tests that the refusal message starts with this prefix.
    EXPECT_EQ(m.intervals[1].refusal.rfind("N_Local<=N_Target1/N_Data1", 0), 0u) << m.intervals[1].refusal;
    EXPECT_TRUE(m.intervals[2].sampled);
    for (const SamplePosterior& s : m.samples) EXPECT_NE(s.interval, 1);
}

// A posterior that would not fit the memory this process may take is
// refused before anything is built, with the figures; one that fits runs.
TEST_F(PosteriorModelTest, TooLargeForTheMemoryIsRefusedAtOnceWithTheFigures) {
    PosteriorRequest request = BuildPosteriorRequest(snapshot, settings, std::nullopt);
    // Two million paths make the path storage dominate the estimate.
    request.paths = 2000000;
    const PosteriorEstimate estimate = EstimatePosterior(snapshot.state, request);
    EXPECT_GT(estimate.pathBytes, 4.0 * 2000000 * 300);  // every data sample, in an interval and in a fold
    int calls = 0;
    std::string refusal;
    {
        // The guard allows half the estimate, so the run must be refused. The progress callback
        // counts calls, so zero calls shows nothing ran before the refusal.
        ScopedMemoryGuardSeam seam({static_cast<uint64_t>(estimate.Bytes() / 2), {}});
        try {
            RunPosterior(snapshot.state, request, [&](int32_t, int32_t) { return ++calls > 0; });
        } catch (const LumboError& e) {
            refusal = e.what();
        }
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(refusal.rfind("The posterior would need about " + FormatBytes(estimate.Bytes()) + " (lattices ", 0), 0u)
        << refusal;
    EXPECT_NE(refusal.find("2000000 paths over"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("this process may take: draw fewer paths"), std::string::npos) << refusal;

    request.paths = 20;
    // Four times the estimate for 20 paths leaves room, so the same request with fewer paths must
    // run to the end.
    ScopedMemoryGuardSeam roomy({static_cast<uint64_t>(EstimatePosterior(snapshot.state, request).Bytes() * 4), {}});
    EXPECT_EQ(RunPosterior(snapshot.state, request).status, PosteriorStatus::Done);
}

// Costs no weight a double holds survives, whatever the hyperparameters: the
// series far apart (a hand-built state, unlike loaded ones, is not standardised).
TEST(PosteriorUnderflowTest, IsReportedInsteadOfNumbers) {
    // Values near ±1e6 make every cell cost so large that exp(-kappa cost) underflows a double.
    WorkingState state;
    for (int k = 0; k <= 40; ++k) {
        state.dataDepths.push_back(k);
        state.dataValues.push_back(1e6 * std::sin(k));
    }
    for (int k = 0; k <= 400; ++k) {
        state.targetTimes.push_back(k);
        state.targetValues.push_back(-1e6 * std::cos(0.1 * k));
    }
    state.dataCount = 41;
    state.targetCount = 401;
    state.tieDepths = {0, 40};
    state.tieTimes = {0, 400};
    state.tiePointCount = 2;
    PosteriorRequest request;
    IntervalRequest r;
    r.settings.dataInterval = 1;
    r.settings.minRate = 0.02L;
    r.settings.maxRate = 0.5L;
    request.intervals.push_back(r);
    const PosteriorModel m = RunPosterior(state, request);
    EXPECT_EQ(m.status, PosteriorStatus::Underflow);
    EXPECT_NE(m.problem.find("underflow"), std::string::npos);
    EXPECT_TRUE(m.samples.empty());
}

}  // namespace
}  // namespace lumbo::posterior

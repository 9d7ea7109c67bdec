// Run diagnostics: the figures from a run's own products, and a warning
// exactly when they signal trouble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "core/navigation.h"
#include "prep/preprocessing.h"
#include "quality/model_diagnostics.h"
#include "quality/rate_band.h"
#include "quality/run_diagnostics.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

double Signal(double t) { return testing::CoreSignal(t); }
double Age(double z) { return testing::CoreAge(z, 100); }

bool Has(const RunDiagnostics& d, RunWarning w) { return HasFinding(d, w); }

// Two sub-models, (0, 0)-(25, 50)-(50, 100); the data are the target seen
// through a swinging sedimentation rate.
class Diagnosed : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(SeriesText(201, 0, 0.25, [](double z) { return Signal(Age(z)); }), SeriesText(1001, 0, 0.1, Signal),
               "0 0\n25 50\n50 100\n");
        SetRateBand(s.state, s.view, {0.5, 2, false});
    }
    RunDiagnostics Run(const std::string& elasticity, const std::string& window = "1") {
        s.view.SetText(Control::Elasticity, elasticity);
        s.view.SetText(Control::WindowLength, window);
        EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
        return DiagnoseRun(s.state);
    }
    LoadedState s;
};

TEST_F(Diagnosed, AGoodRunFollowsTheTargetBetterThanTheTiePointsAndWarnsOfNothing) {
    const RunDiagnostics d = Run("100");
    EXPECT_EQ(d.subModel, 1);
    EXPECT_EQ(d.settings.elasticity, 100);
    EXPECT_DOUBLE_EQ(d.meanRate, 0.5);
    EXPECT_EQ(d.pileUpPoints, 0);
    EXPECT_EQ(d.closedPathPoints, 0);
    EXPECT_EQ(d.correlationSamples, 101);
    EXPECT_GT(d.alignedCorrelation, 0.9);
    EXPECT_GT(d.alignedCorrelation, d.linearCorrelation);
    EXPECT_TRUE(d.warnings.empty()) << FormatWarnings(d).front();
    EXPECT_TRUE(FormatWarnings(d).empty());
}

TEST_F(Diagnosed, LowElasticityPilesSamplesUpAtTheSubModelsStart) {
    const RunDiagnostics d = Run("1");
    EXPECT_GT(d.pileUpShare, 0.02);
    EXPECT_EQ(d.pileUpAge, 0);  // the upper tie point's age
    EXPECT_TRUE(Has(d, RunWarning::PileUp));
    EXPECT_FALSE(Has(d, RunWarning::ElasticityBelowOne));
    const std::vector<std::string> lines = FormatWarnings(d);
    ASSERT_EQ(lines.size(), d.warnings.size());
    EXPECT_NE(lines.front().find("share one age"), std::string::npos) << lines.front();
}

TEST_F(Diagnosed, SettingsThatCannotWorkAreNamed) {
    struct Case {
        const char* elasticity;
        const char* window;
        RunWarning warning;
    } cases[] = {
        {"0.5", "1", RunWarning::ElasticityBelowOne},
        {"100", "0", RunWarning::WindowZero},
        {"100", "102", RunWarning::WindowBeyondSubModel},
    };
    for (const Case& c : cases) {
        const RunDiagnostics d = Run(c.elasticity, c.window);
        EXPECT_TRUE(Has(d, c.warning)) << c.elasticity << " " << c.window;
    }
    EXPECT_FALSE(Has(Run("100", "101"), RunWarning::WindowBeyondSubModel));  // exactly the grid
}

TEST_F(Diagnosed, ElasticityBelowOneRunsThePathThroughClosedCells) {
    const RunDiagnostics d = Run("0");
    EXPECT_GT(d.closedPathPoints, 0);
    EXPECT_TRUE(Has(d, RunWarning::ClosedCells));
}

// Inversion is advised on the whole model's evidence: data that run
// opposite to the target everywhere, not one sub-model that does while the
// rest follow it.
TEST_F(Diagnosed, InversionIsAdvisedOnlyWhenTheWholeModelRunsOpposite) {
    EXPECT_FALSE(DiagnoseModel(s.state).adviseInversion);
    EXPECT_GT(DiagnoseModel(s.state).linearCorrelation, 0.5);
    EXPECT_EQ(DiagnoseModel(s.state).samples, 201);

    s.view.SetSelectedIndex(Control::SeriesChoice, 0);
    ASSERT_TRUE(InvertSeries(s.state, s.view));
    const ModelDiagnostics inverted = DiagnoseModel(s.state);
    EXPECT_TRUE(inverted.adviseInversion);
    EXPECT_NE(FormatModelWarning(inverted).find("run opposite over the whole model"), std::string::npos);
    // No run warns of it sub-model by sub-model.
    const RunDiagnostics d = Run("100");
    EXPECT_LT(d.linearCorrelation, -0.2);
    for (const std::string& line : FormatWarnings(d)) EXPECT_EQ(line.find("invert"), std::string::npos) << line;

    // The first sub-model's data opposite, the second's not: no advice.
    LoadedState half;
    half.Load(SeriesText(201, 0, 0.25, [](double z) { return (z < 25 ? -1 : 1) * Signal(Age(z)); }),
              SeriesText(1001, 0, 0.1, Signal), "0 0\n25 50\n50 100\n");
    EXPECT_GT(std::fabs(DiagnoseModel(half.state).linearCorrelation), 0);
    EXPECT_FALSE(DiagnoseModel(half.state).adviseInversion) << DiagnoseModel(half.state).linearCorrelation;
}

// Thickness at a far edge of the band is a note: kept with the figures and
// in the sweep's counts, with no warning line.
TEST(DiagnosticFigures, EdgesAreNotesNotWarnings) {
    EXPECT_FALSE(IsWarning(RunWarning::RateAtMaxEdge));
    EXPECT_FALSE(IsWarning(RunWarning::RateAtMinEdge));
    for (RunWarning w : {RunWarning::ElasticityBelowOne, RunWarning::WindowZero, RunWarning::WindowBeyondSubModel,
                         RunWarning::PileUp, RunWarning::ClosedCells, RunWarning::CorrelationDrops}) {
        EXPECT_TRUE(IsWarning(w));
    }
}

TEST_F(Diagnosed, ReportRowsHaveTheHeadersColumns) {
    const RunDiagnostics d = Run("1");
    const auto columns = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    EXPECT_EQ(columns(DiagnosticsCsvRow(d)), columns(DiagnosticsCsvHeader()));
    EXPECT_NE(DiagnosticsCsvRow(d).find(",pileup"), std::string::npos);
}

// A hand-made sub-model of 5 grid points 1 apart at ages 0, 0, 0, 1, 3 with
// the band 0.5 ... 1: two intervals without time (a pile-up of 3 samples),
// one at rate 1 (Max Sed. Rate), one at rate 0.5 (Min Sed. Rate).
TEST(DiagnosticFigures, SharesOfThicknessByRate) {
    WorkingState st;
    st.tieDepths = {0, 4};
    st.tieTimes = {0, 3};
    st.tiePointCount = 2;
    st.currentSubModel = 1;
    st.subModelSettings = {SubModelSettings{0.5, 1, 1, false, 0, 100}};
    st.minRate = 0.5;
    st.maxRate = 1;
    st.gridCount = 5;
    st.gridDepths = {0, 1, 2, 3, 4};
    st.gridTimes = {0, 0, 0, 1, 3};
    st.targetGridTimes = {0, 1, 2, 3};
    st.targetGridCount = 4;
    st.maxRunLength = 2;
    const RunDiagnostics d = DiagnoseRun(st);
    EXPECT_EQ(d.pileUpPoints, 3);
    EXPECT_DOUBLE_EQ(d.pileUpShare, 0.5);
    EXPECT_EQ(d.pileUpAge, 0);
    EXPECT_DOUBLE_EQ(d.maxRateShare, 0.25);
    EXPECT_DOUBLE_EQ(d.minRateShare, 0.25);
    EXPECT_TRUE(std::isnan(d.alignedCorrelation));  // no data samples
    EXPECT_FALSE(Has(d, RunWarning::RateAtMaxEdge));   // an edge at the mean rate
}

// Half the thickness at Max Sed. Rate 4: a note when 4 is three times the
// sub-model's mean rate or more, none when the band is narrow around it.
TEST(DiagnosticFigures, ThicknessAtAFarEdgeIsANote) {
    for (const double duration : {3.0, 1.5}) {
        WorkingState st;
        st.tieDepths = {0, 4};
        st.tieTimes = {0, duration};
        st.tiePointCount = 2;
        st.currentSubModel = 1;
        st.subModelSettings = {SubModelSettings{0.1, 4, 1, false, 0, 100}};
        st.minRate = 0.1;
        st.maxRate = 4;
        st.gridCount = 5;
        st.gridDepths = {0, 1, 2, 3, 4};
        st.gridTimes = {0, 0.25, 0.5, 1, duration};
        st.targetGridTimes = {0, 0.25, 0.5, 1, duration};
        st.targetGridCount = 5;
        st.maxRunLength = 40;
        const RunDiagnostics d = DiagnoseRun(st);
        EXPECT_DOUBLE_EQ(d.maxRateShare, 0.5);
        EXPECT_EQ(Has(d, RunWarning::RateAtMaxEdge), duration == 3.0) << duration;
        EXPECT_TRUE(d.warnings.empty()) << duration;
        EXPECT_TRUE(FormatWarnings(d).empty()) << duration;
        EXPECT_EQ(DiagnosticsCsvRow(d).substr(DiagnosticsCsvRow(d).rfind(',')), duration == 3.0 ? ",max_rate_edge" : ",")
            << duration;
    }
}

}  // namespace
}  // namespace lumbo

// Every sub-model in turn with its own stored settings: refusals reported
// and passed over, "Stop" during a sub-model and between two, and the
// summary's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quality/align_all.h"
#include "quality/rate_band.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

double Signal(double t) { return testing::CoreSignal(t); }
// The data are the signal sampled at the age of each depth, and the target is the signal itself at
// each time, as used in SetUp.
double Age(double z) { return testing::CoreAge(z, 150); }

// Whole-line match only; a line that merely contains text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Three sub-models of the synthetic core, (0, 0)-(25, 50)-(50, 100)-(75, 150).
class AlignAll : public ::testing::Test {
protected:
    // Data run from 0 to 75 m every 0.25 and the target from 0 to 150 every 0.1. The four tie
    // points make three sub-models. The linear ages are taken before any alignment, so Moved
    // compares against the ages as loaded.
    void SetUp() override {
        s = std::make_unique<LoadedState>();
        s->Load(SeriesText(301, 0, 0.25, [](double z) { return Signal(Age(z)); }), SeriesText(1501, 0, 0.1, Signal),
               "0 0\n25 50\n50 100\n75 150\n");
        SetRateBand(s->state, s->view, {0.5, 2, false});
        linear = Times();
    }
    std::vector<double> Times() const {
        std::vector<double> times;
        for (int r = 0; r < s->state.dataCount; ++r) times.push_back(s->state.result[r][1]);
        return times;
    }
    // Result rows strictly inside sub-model k that differ from the tie points' linear mapping.
    int Moved(int k) const {
        const std::vector<double> now = Times();
        int moved = 0;
        for (int r = 0; r < s->state.dataCount; ++r) {
            const double z = s->state.dataDepths[r];
            if (z > s->state.tieDepths[k - 1] && z < s->state.tieDepths[k]) moved += now[r] != linear[r];
        }
        return moved;
    }
    // A pointer, so that a test can call SetUp again and get a fresh loaded state.
    std::unique_ptr<LoadedState> s;  // made again by each SetUp
    std::vector<double> linear;
};

TEST_F(AlignAll, ARefusedSubModelIsReportedWithItsAdviceAndTheOthersRun) {
    // Sub-model 3 (index 2) is given correlation with a window of 1, so it must be refused while
    // sub-models 1 and 2 still move rows.
    s->state.subModelSettings[2].costMethod = kCorrelation;  // window 1: refused
    const AlignAllReport report = AlignAllSubModels(s->state, s->view);
    ASSERT_EQ(report.outcomes.size(), 3u);
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.Aligned(), 2);
    EXPECT_EQ(report.outcomes[2].outcome, RunOutcome::Refused);
    EXPECT_EQ(report.outcomes[2].message, "For correlation, Window length must be > 1");
    EXPECT_FALSE(report.outcomes[2].advice.empty());
    EXPECT_TRUE(s->view.messages.empty());  // reported, not shown
    // The window field reads "10", as it would after this refusal in a run of its own.
    EXPECT_EQ(s->view.Text(Control::WindowLength), "10");  // as after that refusal in a run of its own
    EXPECT_GT(Moved(1), 0);
    EXPECT_GT(Moved(2), 0);
    EXPECT_EQ(Moved(3), 0);
    // Sub-models are numbered from 1 in the diagnostics.
    EXPECT_EQ(report.outcomes[0].diagnostics.subModel, 1);

    const std::vector<std::string> lines = AlignAllSummary(report, 1.25);
    // A time of 1.25 seconds appears as 00:00:01.250.
    EXPECT_EQ(lines.front(), "Aligned 2 of 3 sub-models in 00:00:01.250");
    EXPECT_TRUE(Contains(lines, "Refused: 1"));
    EXPECT_TRUE(Contains(lines, "Sub-model 3 not aligned: For correlation, Window length must be > 1"));
    // Advice appears indented by four spaces under its sub-model's line.
    EXPECT_TRUE(Contains(lines, "    " + report.outcomes[2].advice));
}

TEST_F(AlignAll, StopEndsTheSubModelUnderWayAndStartsNoOther) {
    struct Case {
        const char* when;
        // -1 requests the stop at the 20th view event while sub-model 2 is running. 0 requests it
        // in the ended hook for sub-model 1.
        int stopAtEvent;  // view events counted from the start; 0: in the hook after sub-model 1
        size_t outcomes;
        const char* line;
    };
    const Case cases[] = {
        {"during sub-model 2", -1, 2, "Stopped by \"Stop\" in sub-model 2; sub-model 3 not run"},
        {"between sub-models 1 and 2", 0, 1, "Stopped by \"Stop\" after sub-model 1; sub-models 2 to 3 not run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // SetUp is run again so that each case starts from the state as loaded; the previous case
        // has already aligned rows.
        SetUp();
        // A copy of sub-model 2's settings, to show that a stopped sub-model stores nothing.
        const SubModelSettings second = s->state.subModelSettings[1];
        AlignAllHooks hooks;
        int events = 0;
        bool inSecond = false;
        // Tracks whether sub-model 2 is under way, so only its events are counted.
        hooks.starting = [&](int32_t k, int32_t) { inSecond = k == 2; };
        hooks.ended = [&](const SubModelOutcome& o, const WorkingState&) {
            if (c.stopAtEvent == 0 && o.subModel == 1) s->state.stopRequested = true;
        };
        s->view.onProcessEvents = [&] {
            if (c.stopAtEvent < 0 && inSecond && ++events == 20) s->state.stopRequested = true;
        };
        const AlignAllReport report = AlignAllSubModels(s->state, s->view, hooks);
        EXPECT_TRUE(report.stopped);
        ASSERT_EQ(report.outcomes.size(), c.outcomes);
        EXPECT_EQ(report.outcomes[0].outcome, RunOutcome::Completed);
        EXPECT_GT(Moved(1), 0);  // aligned before the stop: kept
        EXPECT_EQ(Moved(3), 0);
        // The settings of sub-model 2 are unchanged in both cases: stopped during its run, or
        // never started.
        EXPECT_EQ(s->state.subModelSettings[1], second);  // nothing stored for the stopped one
        if (c.outcomes == 2) {
            EXPECT_EQ(report.outcomes[1].outcome, RunOutcome::Stopped);
            EXPECT_TRUE(s->view.stoppedAt.has_value());
        }
        EXPECT_TRUE(Contains(AlignAllSummary(report, 0), c.line)) << AlignAllSummary(report, 0)[1];
    }
}

TEST_F(AlignAll, AStopLeftFromAnEarlierRunDoesNotEndIt) {
    // A stop flag already set when the run begins must not stop it; all three sub-models align.
    s->state.stopRequested = true;
    const AlignAllReport report = AlignAllSubModels(s->state, s->view);
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.Aligned(), 3);
    EXPECT_TRUE(Contains(AlignAllSummary(report, 0), "Refused: none"));
}

}  // namespace
}  // namespace lumbo

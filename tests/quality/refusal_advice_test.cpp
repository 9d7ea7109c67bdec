// Advice beside the run's refusals: the message stays as it was, one more
// line names the fields and what to put there, and what it names works.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "align/run_alignment.h"
#include "core/navigation.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "quality/refusal_advice.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// One sub-model (0, 0)-(19, 10): mean rate 1.9; with interval 1 and Max Sed.
// Rate 4 the grids are 20 data and 41 target points.
class RefusalAdviceRun : public ::testing::Test {
protected:
    void SetUp() override {
        s.LoadSmallSubModel();
        s.view.SetText(Control::DataInterval, "1");
    }
    RunOutcome Run(const std::string& minRate, const std::string& maxRate) {
        s.view.messages.clear();
        s.view.advice.clear();
        s.view.SetText(Control::MinRate, minRate);
        s.view.SetText(Control::MaxRate, maxRate);
        return RunFromControls(s.state, s.view);
    }
    LoadedState s;
};

TEST_F(RefusalAdviceRun, EachRateRefusalKeepsItsMessageAndNamesAWorkingRange) {
    struct Case {
        const char* minRate;
        const char* maxRate;
        const char* message;
        const char* advice;  // the advice starts with this
    } cases[] = {
        {"0", "4", "N_Local:0=0: Increase MaxV or decrease MinV!", "Min Sed. Rate must be above 0: with Max Sed. Rate 4"},
        {"-10", "4", "N_Local:0=0: Increase MaxV or decrease MinV!", "Min Sed. Rate must be above 0"},
        {"-1", "4", "N_Local<=N_Target1/N_Data1: Decrease MinV!", "Min Sed. Rate must be above 0"},
        {"5", "4", "N_Local:0=0: Increase MaxV or decrease MinV!", "Min Sed. Rate 5 is above Max Sed. Rate 4"},
        {"2", "4", "N_Local<=N_Target1/N_Data1: Decrease MinV!", "Min Sed. Rate 2 is too close to Max Sed. Rate 4"},
        {"0.0999", "4", "N_Local>=N_Target1-1: Increase MinV or decrease MaxV!",
         "Min Sed. Rate 0.0999 is too small for this sub-model"},
    };
    const std::regex range("set Min Sed. Rate between ([-0-9.eE+]+) and ([-0-9.eE+]+)$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minRate);
        ASSERT_EQ(Run(c.minRate, c.maxRate), RunOutcome::Refused);
        EXPECT_EQ(s.view.messages, std::vector<std::string>{c.message});
        ASSERT_EQ(s.view.advice.size(), 1u);
        const std::string advice = s.view.advice[0];
        EXPECT_EQ(advice.rfind(c.advice, 0), 0u) << advice;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(advice, m, range)) << advice;
        // Both ends of the range named let the run through.
        const std::string low = m[1], high = m[2];
        EXPECT_EQ(Run(low, c.maxRate), RunOutcome::Completed) << low;
        EXPECT_EQ(Run(high, c.maxRate), RunOutcome::Completed) << high;
    }
}

TEST_F(RefusalAdviceRun, RangeEndsAreTheLastValuesThatPass) {
    ASSERT_EQ(Run("2", "4"), RunOutcome::Refused);
    // maxRunLength must exceed 1.1 x 41/20 = 2.255 and stay below 40: Max / Min
    // from 3 up to below 40, that is Min from above 0.1 to 4/3.
    EXPECT_NE(s.view.advice[0].find("between 0.100001 and 1.33333"), std::string::npos) << s.view.advice[0];
    EXPECT_EQ(Run("1.33334", "4"), RunOutcome::Refused);
    EXPECT_EQ(Run("0.1", "4"), RunOutcome::Refused);
}

TEST_F(RefusalAdviceRun, TooSmallMaxRateNamesTheSubModelsMeanRate) {
    ASSERT_EQ(Run("1", "1.5"), RunOutcome::Refused);
    EXPECT_EQ(s.view.messages, std::vector<std::string>{"N_Target:16<=N_Data:20 Increase MaxV!"});
    ASSERT_EQ(s.view.advice.size(), 1u);
    const std::regex limit("Max Sed. Rate 1.5 must be above this sub-model's mean rate 1.9 \\(19 over 10\\): "
                           "set it to ([0-9.]+) or more$");
    const std::string advice = s.view.advice[0];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(advice, m, limit)) << advice;
    // The named value gets past this check (the next one is about Min Sed. Rate).
    const std::string named = m[1];
    Run("1", named);
    EXPECT_NE(s.view.messages, std::vector<std::string>{"N_Target:16<=N_Data:20 Increase MaxV!"});

    ASSERT_EQ(Run("1", "0"), RunOutcome::Refused);
    EXPECT_EQ(s.view.advice[0].rfind("Max Sed. Rate must be above 0", 0), 0u) << s.view.advice[0];
}

TEST_F(RefusalAdviceRun, CorrelationWindowAdviceSaysWhatTheProgramDoes) {
    SelectCostMethod(s.state, s.view, 1);
    ASSERT_EQ(Run("1.3", "4"), RunOutcome::Refused);
    EXPECT_EQ(s.view.messages, std::vector<std::string>{"For correlation, Window length must be > 1"});
    EXPECT_NE(s.view.advice[0].find("Window length becomes 10"), std::string::npos);
    EXPECT_EQ(s.view.Text(Control::WindowLength), "10");
}

// Ages that go backwards down-core: the refusal keeps its message and its
// advice, and the advice first says where the ages decrease.
TEST(RefusalAdviceAgeOrder, AdviceStartsWithTheTiePointsWhoseAgesDecrease) {
    LoadedState s;
    s.Load(SeriesText(20, 0, 1, [](double x) { return std::sin(x); }), SeriesText(101, 0, 0.1, [](double x) { return std::sin(x); }),
           "0 0\n10 6\n19 4\n");
    s.view.SetText(Control::DataInterval, "1");
    s.view.SetText(Control::MinRate, "1");
    s.view.SetText(Control::MaxRate, "4");
    NextSubModel(s.state, s.view);
    ASSERT_EQ(s.state.currentSubModel, 2);
    ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    ASSERT_EQ(s.view.advice.size(), 1u);
    const std::string advice = s.view.advice[0];
    EXPECT_EQ(advice.rfind("The ages decrease between tie points 2 and 3 (age 6 at depth 10, age 4 at depth 19); ", 0), 0u)
        << advice;
    // What the refusal itself needs is still said after it.
    EXPECT_NE(advice.find("the second column of the time model must increase"), std::string::npos) << advice;
}

TEST(RefusalAdviceText, NoneGivesNoAdvice) {
    WorkingState state;
    EXPECT_EQ(lumbo::RefusalAdvice(state, RunReport{}), "");
}

}  // namespace
}  // namespace lumbo

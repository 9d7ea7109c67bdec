// What a run asks the memory guard for, and which way it keeps its
// matrices: the window length never counts, the accumulation's scratch
// always does, and a run whose matrices would not fit comfortably keeps them
// lean.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "align/run_memory.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "quality/settings_overrides.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;
using testing::Wave;

struct Request {
    long double bytes;
    std::string what;
};

// Records every request the guard hears; physicalBytes 0 keeps the machine's.
struct RecordedGuard {
    explicit RecordedGuard(uint64_t physicalBytes = 0)
        : seam(MemoryGuardSeam{physicalBytes, [this](long double bytes, const std::string& what) {
                                   requests.push_back({bytes, what});
                               }}) {}
    long double MatricesRequest() const {
        for (const Request& r : requests) {
            if (r.what.rfind("the cost matrices of this run", 0) == 0) return r.bytes;
        }
        return -1;
    }
    std::vector<Request> requests;
    ScopedMemoryGuardSeam seam;
};

// Data 0..19 against a target 0..10 (gridCount 20, targetGridCount 41, maxRunLength 3).
void LoadSmall(LoadedState& s) {
    s.LoadSmallSubModel();
    s.view.SetText(Control::DataInterval, "1");
    s.view.SetText(Control::MaxRate, "4");
    s.view.SetText(Control::MinRate, "1.3");
}

// The longest window the controls accept costs no memory of its own, and
// its Euclide costs are those of a window as long as the data grid.
TEST(RunMemory, TheWindowLengthNeverCounts) {
    LoadedState whole;
    LoadSmall(whole);
    whole.view.SetText(Control::WindowLength, "20");
    ASSERT_EQ(RunFromControls(whole.state, whole.view), RunOutcome::Completed);

    for (int method : {0, 1}) {
        LoadedState s;
        LoadSmall(s);
        SelectCostMethod(s.state, s.view, method);
        s.view.SetText(Control::WindowLength, "2147483647");
        RecordedGuard guard;
        ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed) << method;
        const long double matrices = 16.0L * 41 * 20;
        EXPECT_GE(guard.MatricesRequest(), matrices) << method;
        EXPECT_LE(guard.MatricesRequest(), matrices + 200000) << method;
        if (method == 0) {
            for (int k = 0; k < 20; ++k) EXPECT_EQ(s.state.result[k][1], whole.state.result[k][1]) << k;
        }
    }
}

// Few data samples and a huge maxRunLength: the accumulation's scratch is counted,
// and it grows with the target grid, not with maxRunLength.
TEST(RunMemory, TheAccumulationScratchCountsAndStaysWithinTheGrid) {
    LoadedState s;
    s.LoadSmallSubModel();
    s.view.SetText(Control::DataInterval, "9.5");  // gridCount 3
    s.view.SetText(Control::MaxRate, "2000");
    s.view.SetText(Control::MinRate, "1");  // maxRunLength 2000
    RecordedGuard guard;
    ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    ASSERT_EQ(s.state.gridCount, 3);
    ASSERT_EQ(s.state.maxRunLength, 2000);
    const int64_t nTarget = s.state.targetGridCount;
    const long double matrices = 16.0L * 3 * nTarget;
    EXPECT_GT(guard.MatricesRequest(), matrices + 40.0L * nTarget);
    EXPECT_LE(guard.MatricesRequest(), matrices + 160.0L * nTarget + 100000);
}

// A sub-model of 400 x 4,001 cells: 25.6 MB as whole matrices.
void LoadMedium(LoadedState& s) {
    s.Load(SeriesText(400, 0, 1, [](double x) { return Wave(x / 9.7); }), SeriesText(4001, 0, 0.1, Wave),
           "0 0\n399 400\n");
    s.view.SetText(Control::DataInterval, "1");
    s.view.SetText(Control::MaxRate, "10");
    s.view.SetText(Control::MinRate, "0.5");
}

TEST(RunMemory, AutoKeepsTheMatricesLeanWhenTheyWouldNotFitComfortably) {
    struct Case {
        uint64_t physical;
        MatrixMode mode;
        bool lean;
    } cases[] = {
        {0, MatrixMode::Auto, false},                 // this machine: whole
        {40000000, MatrixMode::Auto, true},           // more than half of 40 MB: lean
        {40000000, MatrixMode::Full, false},          // as asked, and it fits
        {0, MatrixMode::Lean, true},                  // as asked
    };
    for (const Case& c : cases) {
        LoadedState s;
        LoadMedium(s);
        s.state.matrixMode = c.mode;
        RecordedGuard guard(c.physical);
        ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed) << c.physical;
        EXPECT_EQ(s.state.leanCells != nullptr, c.lean) << c.physical;
        EXPECT_EQ(s.state.cost.Empty(), c.lean) << c.physical;
        EXPECT_EQ(s.state.accumulated.Empty(), c.lean) << c.physical;
        const long double request = guard.MatricesRequest();
        EXPECT_EQ(request < 16.0L * 400 * 4001, c.lean) << c.physical;
    }
}

// Where nothing draws the matrices, Auto keeps them lean even when whole
// ones would fit: the same path from a fraction of the memory. Drawn ones
// stay whole while they fit comfortably; a mode asked for is kept.
TEST(RunMemory, AutoKeepsMatricesNothingDrawsLean) {
    struct Case {
        MatrixMode mode;
        bool drawn;
        uint64_t physical;
        bool lean;
    } cases[] = {
        {MatrixMode::Auto, true, 16000000000, false},  // a window draws them and they fit: whole
        {MatrixMode::Auto, false, 16000000000, true},  // nothing draws them: lean
        {MatrixMode::Auto, false, 0, true},            // however large the machine
        {MatrixMode::Full, false, 16000000000, false},  // as asked
        {MatrixMode::Lean, true, 16000000000, true},    // as asked
    };
    for (const Case& c : cases) {
        const RunMemoryPlan plan = PlanRunMemory(c.mode, c.drawn, 40002, 4001, 50, 1, kEuclide, c.physical);
        EXPECT_EQ(plan.lean, c.lean) << static_cast<int>(c.mode) << " drawn " << c.drawn << " " << c.physical;
        EXPECT_EQ(plan.bytes < FullRunBytes(40002, 4001, 50, 1, kEuclide), c.lean);
    }
}

// The command line's, Python's and the quality tools' settings come from
// SettingsOverrides: no window draws their matrices. The desktop's own
// settings are drawn.
TEST(RunMemory, OnlyTheWindowsSettingsDrawTheMatrices) {
    EXPECT_TRUE(DefaultRunSettings().matricesDrawn);
    SettingsOverrides overrides;
    EXPECT_FALSE(overrides.Over(DefaultRunSettings()).matricesDrawn);
    overrides.matrices = MatrixMode::Full;
    EXPECT_FALSE(overrides.Over(SubModelSettings{}, 0.01L).matricesDrawn);
    EXPECT_EQ(overrides.Over(SubModelSettings{}, 0.01L).matrices, MatrixMode::Full);
}

// A negative window is refused before the memory guard hears of the run
// and before the matrices are touched.
TEST(RunMemory, ANegativeWindowIsRefusedBeforeAnythingIsReserved) {
    LoadedState s;
    LoadMedium(s);
    s.state.matrixMode = MatrixMode::Full;
    s.view.SetText(Control::WindowLength, "-3");
    const int32_t rows = s.state.cost.Rows(), cols = s.state.cost.Cols();
    RecordedGuard guard;
    try {
        RunFromControls(s.state, s.view);
        FAIL() << "expected a refusal";
    } catch (const LumboError& e) {
        EXPECT_STREQ(e.what(), "Window length: -3 must not be negative");
    }
    EXPECT_EQ(guard.MatricesRequest(), -1);
    EXPECT_EQ(s.state.cost.Rows(), rows);
    EXPECT_EQ(s.state.cost.Cols(), cols);
}

// The refusal names what the mode taken would need.
TEST(RunMemory, RefusalNamesWhatTheModeTakenNeeds) {
    LoadedState whole;
    LoadMedium(whole);
    whole.state.matrixMode = MatrixMode::Full;
    {
        RecordedGuard guard(20000000);
        try {
            RunFromControls(whole.state, whole.view);
            FAIL() << "expected a refusal";
        } catch (const LumboError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Out of memory: the cost matrices of this run would need about 25", 0),
                      0u)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("more than the 20 MB of this machine"), std::string::npos);
        }
    }
    LoadedState lean;
    LoadMedium(lean);
    lean.state.matrixMode = MatrixMode::Lean;
    RecordedGuard guard(4000000);
    try {
        RunFromControls(lean.state, lean.view);
        FAIL() << "expected a refusal";
    } catch (const LumboError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Out of memory: the cost matrices of this run, kept lean, would need about ", 0), 0u)
            << text;
        EXPECT_EQ(text.find("about 25"), std::string::npos) << text;
    }
    EXPECT_TRUE(lean.state.leanCells == nullptr);
}

}  // namespace
}  // namespace lumbo

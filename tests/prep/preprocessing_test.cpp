// Process, BackToOriginal and the series choice on a loaded working state:
// what they compute, what they redraw, and that a refused command leaves the
// series as they were.
#include "prep/preprocessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "prep/taner_filter.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::RecordingView;
using testing::SeriesText;

// Data: 64 samples every 0.5 (bins of the filter at k / 32 cycles per unit);
// target: 200 samples every 0.007; one sub-model over both.
class PreprocessingTest : public ::testing::Test {
protected:
    void Load(const std::function<double(double)>& data) {
        loaded.Load(SeriesText(64, 0, 0.5, data),
                    SeriesText(200, 0, 0.007, [](double t) { return std::sin(2 * M_PI * t / 0.1) + 0.2 * t; }),
                    "0 0\n31.5 1.393\n");
    }
    void Choose(int index, bool trend, bool filter, const char* lf = "0", const char* hf = "0.5",
                const char* roll = "10") {
        view().SetSelectedIndex(Control::ComboBox4, index);
        view().SetChecked(Control::CheckBox2, trend);
        view().SetChecked(Control::CheckBox3, filter);
        view().SetText(Control::LabeledEdit1, lf);
        view().SetText(Control::LabeledEdit2, hf);
        view().SetText(Control::LabeledEdit3, roll);
    }
    WorkingState& state() { return loaded.state; }
    RecordingView& view() { return loaded.view; }

    LoadedState loaded;
};

// Independent references, in extended precision.
std::vector<double> Detrended(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    long double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
    mx /= n;
    my /= n;
    long double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
    const long double slope = sxy / sxx;
    std::vector<double> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<double>(y[i] - (my + slope * (x[i] - mx)));
    return r;
}

std::vector<double> Standardised(std::vector<double> y) {
    long double m = 0, s = 0;
    for (double v : y) m += v;
    m /= y.size();
    for (double v : y) s += (v - m) * (v - m);
    s = std::sqrt(s / (y.size() - 1));
    for (double& v : y) v = static_cast<double>((v - m) / s);
    return y;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tol,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << " [" << i << "]";
}

// Amplitude of the cosine on bin k of n samples.
double CosineAmplitude(const std::vector<double>& y, int k) {
    long double sum = 0;
    const size_t n = y.size();
    for (size_t t = 0; t < n; ++t) sum += y[t] * std::cos(2 * M_PI * k * static_cast<double>(t) / n);
    return static_cast<double>(2 * sum / n);
}

TEST_F(PreprocessingTest, EachProcessRemovesTheTrendAgainAndRedrawsEverything) {
    Load([](double x) { return 2 + 0.3 * x + std::sin(1.3 * x) + 0.02 * x * x; });
    const std::vector<double> asRead = state().Data;
    const std::vector<double> target = state().Target;
    Choose(0, true, false);

    ASSERT_TRUE(Process(state(), view()));
    const std::vector<double> once = Standardised(Detrended(state().Data_T, asRead));
    ExpectNear(state().Data, once, 1e-12, "first Process");
    ASSERT_TRUE(Process(state(), view()));
    ExpectNear(state().Data, Standardised(Detrended(state().Data_T, once)), 1e-12, "second Process");
    ExpectNear(state().Target, target, 1e-14, "target, only standardised again");

    const auto& s = state();
    const auto& dataPoints = view().SeriesPoints(SeriesId::Chart1LineSeries1);
    const auto& placed = view().SeriesPoints(SeriesId::Chart2LineSeries2);
    const auto& targetPoints = view().SeriesPoints(SeriesId::Chart2LineSeries1);
    ASSERT_EQ(dataPoints.size(), 64u);
    ASSERT_EQ(placed.size(), 64u);
    ASSERT_EQ(targetPoints.size(), 200u);
    for (int i = 0; i < s.N_Data; ++i) {
        EXPECT_EQ(dataPoints[i], std::make_pair(s.Data_T[i], s.Data[i]));
        EXPECT_EQ(placed[i], std::make_pair(s.Result[i][1], s.Data[i]));
    }
    for (int i = 0; i < s.N_Target; ++i) EXPECT_EQ(targetPoints[i], std::make_pair(s.Target_T[i], s.Target[i]));
    // The sub-model is resampled every 0.5, on the data's own positions.
    ExpectNear(s.Data1, s.Data, 1e-15, "resampled data");
}

TEST_F(PreprocessingTest, EachProcessFiltersAgainWithTheBandTypedIn) {
    // A cosine at the band centre (bin 8) and one on its upper edge (bin 12).
    Load([](double x) { return std::cos(2 * M_PI * 0.25 * x) + std::cos(2 * M_PI * 0.375 * x); });
    Choose(0, false, true, "0.125", "0.375", "10");
    ASSERT_TRUE(Process(state(), view()));
    EXPECT_EQ(state().FL, 0.125L);
    EXPECT_EQ(state().FH, 0.375L);
    EXPECT_NEAR(CosineAmplitude(state().Data, 12) / CosineAmplitude(state().Data, 8), std::exp(-1.0), 1e-12);
    ASSERT_TRUE(Process(state(), view()));
    EXPECT_NEAR(CosineAmplitude(state().Data, 12) / CosineAmplitude(state().Data, 8), std::exp(-2.0), 1e-12);
}

TEST_F(PreprocessingTest, RollIsTenRaisedToTheFieldAndTheSpacingIsTheMeanStepAsRead) {
    Load([](double x) { return std::sin(0.9 * x) + std::cos(2.9 * x) + 0.1 * x; });
    const std::vector<double> asRead = state().Data;
    struct Case {
        const char* roll;
        double value;
    } cases[] = {{"10", 1e10}, {"3", 1000}, {"0.5", static_cast<double>(std::exp(0.5L * std::log(10.0L)))}};
    for (const Case& c : cases) {
        state().Data = asRead;
        Choose(0, false, true, "0.1", "0.6", c.roll);
        view().SetText(Control::Edit3, "0.25");  // the resampling interval plays no part
        ASSERT_TRUE(Process(state(), view()));
        std::vector<double> expected = Taner_Filter(asRead, 0.5, 0.1, 0.6, c.value);
        StandardiseSeries(expected, "Data");
        EXPECT_EQ(state().Data, expected) << "Roll " << c.roll;
    }
}

TEST_F(PreprocessingTest, BackToOriginalRestoresEachSeriesExactlyAsRead) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    const WorkingState asRead = state();
    Choose(0, true, true, "0", "0.8", "3");
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Process(state(), view()));
    Choose(1, true, true, "0", "20", "3");
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(Process(state(), view()));
    ASSERT_NE(state().Data, asRead.Data);
    ASSERT_NE(state().Target, asRead.Target);

    BackToOriginal(state(), view());  // "Target" is chosen
    EXPECT_EQ(state().Target, asRead.Target);
    EXPECT_NE(state().Data, asRead.Data);
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart2LineSeries1).back(),
              std::make_pair(asRead.Target_T.back(), asRead.Target.back()));

    view().SetSelectedIndex(Control::ComboBox4, 0);
    BackToOriginal(state(), view());
    EXPECT_EQ(state().Data, asRead.Data);
    EXPECT_EQ(state().Data1, asRead.Data1);
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart1LineSeries1).back(),
              std::make_pair(asRead.Data_T.back(), asRead.Data.back()));
    EXPECT_EQ(state().Data_Original, asRead.Data_Original);
    EXPECT_EQ(state().Target_Original, asRead.Target_Original);
}

TEST_F(PreprocessingTest, WithNoSeriesChosenProcessOnlyStandardisesAndBackToOriginalDoesNothing) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    Choose(0, true, true, "0", "0.8", "3");
    ASSERT_TRUE(Process(state(), view()));
    const WorkingState processed = state();

    Choose(-1, true, true, "0.05", "0.7", "4");
    view().SetText(Control::Edit3, "1");
    view().log_.clear();
    ASSERT_TRUE(Process(state(), view()));
    ExpectNear(state().Data, processed.Data, 1e-14, "data");
    ExpectNear(state().Target, processed.Target, 1e-14, "target");
    EXPECT_EQ(state().FL, 0.05L);  // the band is still taken from the fields
    // The three series redrawn, then the resampled data.
    const auto clear = [](SeriesId id) { return "clear " + RecordingView::Name(id); };
    EXPECT_EQ(view().log_, (std::vector<std::string>{clear(SeriesId::Chart1LineSeries1),
                                                     clear(SeriesId::Chart2LineSeries2),
                                                     clear(SeriesId::Chart2LineSeries1),
                                                     clear(SeriesId::Chart1LineSeries2)}));
    EXPECT_EQ(state().Data1.size(), 32u);  // resampled every 1

    const WorkingState before = state();
    view().log_.clear();
    BackToOriginal(state(), view());
    EXPECT_EQ(state().Data, before.Data);
    EXPECT_EQ(state().Target, before.Target);
    EXPECT_TRUE(view().log_.empty());
}

TEST_F(PreprocessingTest, RefusedProcessLeavesTheSeriesAsTheyWere) {
    Load([](double x) { return std::cos(2 * M_PI * 0.25 * x) + 0.1 * x; });
    state().FL = 0.01L;
    state().FH = 0.02L;
    struct Case {
        const char *lf, *hf, *roll;
        const char* message;  // shown in a message box
        const char* error;    // or thrown
        long double fl, fh;   // FL and FH afterwards
    } cases[] = {
        {"0.1", "0.4", "abc", "Roll: \"abc\" is not a number. Change filter parameters...", nullptr, 0.1L, 0.4L},
        {"0.3", "0.2", "10", "HF 0.2 must be above LF 0.3. Change filter parameters...", nullptr, 0.3L, 0.2L},
        {"0", "0", "10", "HF 0 must be above 0. Change filter parameters...", nullptr, 0, 0},
        {"0", "0.5", "400", "10 raised to Roll gives +Inf, not a finite roll-off. Change filter parameters...",
         nullptr, 0, 0.5L},
        {"x", "0.4", "10", nullptr, "LF: \"x\" is not a number", 0.01L, 0.02L},
        {"0.15", "y", "10", nullptr, "HF: \"y\" is not a number", 0.15L, 0.02L},
        // A number no double can hold is refused before FL and FH change.
        {"0.15", "1e400", "10", nullptr,
         "HF: \"1e400\" is beyond the range of numbers (from about 4.9E-324 to 1.8E308 in magnitude, or 0)", 0.01L,
         0.02L},
        {"0", "0.5", "-1e400",
         "Roll: \"-1e400\" is beyond the range of numbers (from about 4.9E-324 to 1.8E308 in magnitude, or 0). "
         "Change filter parameters...",
         nullptr, 0, 0.5L},
        // Every bin far outside a narrow, steep band: the output is all zeros.
        {"0.91", "0.92", "100", nullptr, "Data cannot be standardised after processing: all its values are equal",
         0.91L, 0.92L},
    };
    for (const Case& c : cases) {
        const WorkingState before = state();
        state().FL = 0.01L;
        state().FH = 0.02L;
        Choose(0, true, true, c.lf, c.hf, c.roll);
        view().messages.clear();
        view().log_.clear();
        const std::string label = std::string(c.lf) + " " + c.hf + " " + c.roll;
        if (c.message) {
            EXPECT_FALSE(Process(state(), view())) << label;
            EXPECT_EQ(view().messages, std::vector<std::string>{c.message}) << label;
        } else {
            try {
                Process(state(), view());
                ADD_FAILURE() << "not refused: " << label;
            } catch (const LumboError& e) {
                EXPECT_EQ(std::string(e.what()), c.error) << label;
            }
            EXPECT_TRUE(view().messages.empty()) << label;
        }
        EXPECT_EQ(state().Data, before.Data) << label;
        EXPECT_EQ(state().Target, before.Target) << label;
        EXPECT_EQ(state().Data1, before.Data1) << label;
        EXPECT_TRUE(view().log_.empty()) << label << ": nothing redrawn";
        EXPECT_EQ(state().FL, c.fl) << label;
        EXPECT_EQ(state().FH, c.fh) << label;
    }
}

TEST(Preprocessing, CommandsNeedDataTargetAndTimeModel) {
    WorkingState state;
    RecordingView view;
    view.SetChecked(Control::CheckBox2, true);
    EXPECT_FALSE(Process(state, view));
    BackToOriginal(state, view);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Import Data, Target and Time Model first!",
                                                       "Import Data, Target and Time Model first!"}));
}

TEST(Preprocessing, TrendOfTwoSamplesIsRefusedNotEvaluated) {
    LoadedState loaded;
    loaded.Load(SeriesText(10, 0, 1, [](double x) { return x * x; }), "0 1\n5 3\n", "0 0\n9 5\n");
    const std::vector<double> target = loaded.state.Target;
    loaded.view.SetSelectedIndex(Control::ComboBox4, 1);
    loaded.view.SetChecked(Control::CheckBox2, true);
    try {
        Process(loaded.state, loaded.view);
        ADD_FAILURE() << "not refused";
    } catch (const LumboError& e) {
        EXPECT_NE(std::string(e.what()).find("at least 3 samples"), std::string::npos) << e.what();
    }
    EXPECT_EQ(loaded.state.Target, target);
}

TEST_F(PreprocessingTest, DataAreDrawnOnlyAgainstTheRowsTheResultTableHas) {
    Load([](double x) { return std::sin(x); });
    state().Result.Resize(5, 4);
    Choose(0, false, false);
    ASSERT_TRUE(Process(state(), view()));
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart2LineSeries2).size(), 5u);
    BackToOriginal(state(), view());
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart2LineSeries2).size(), 5u);
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart1LineSeries1).size(), 64u);
}

TEST_F(PreprocessingTest, ABadResamplingIntervalStopsProcessAfterTheSeriesWereReplaced) {
    Load([](double x) { return std::sin(x) + 0.5 * x; });
    const std::vector<double> asRead = state().Data;
    Choose(0, true, false);
    view().SetText(Control::Edit3, "0");
    EXPECT_THROW(Process(state(), view()), InputError);
    EXPECT_NE(state().Data, asRead);
}

TEST_F(PreprocessingTest, ChoosingASeriesResetsTheBandToItsNyquistFrequency) {
    Load([](double x) { return std::sin(x); });
    struct Case {
        int index;
        const char* hf;
    } cases[] = {{1, "71.4286"}, {0, "1"}};
    for (const Case& c : cases) {
        view().SetText(Control::LabeledEdit1, "0.3");
        state().FL = 0.3L;
        view().SetSelectedIndex(Control::ComboBox4, c.index);
        SelectSeries(state(), view());
        EXPECT_EQ(view().Text(Control::LabeledEdit1), "0");
        EXPECT_EQ(view().Text(Control::LabeledEdit2), c.hf);
        EXPECT_EQ(state().FL, 0);
        EXPECT_EQ(FormatGeneral(state().FH), c.hf);
    }
    EXPECT_EQ(state().FH, RoundTo4(0.5L / state().XStep_Original));

    view().SetSelectedIndex(Control::ComboBox4, -1);
    view().SetText(Control::LabeledEdit2, "3");
    SelectSeries(state(), view());
    EXPECT_EQ(view().Text(Control::LabeledEdit2), "3");
}

TEST(Preprocessing, ChoosingASeriesNotYetLoadedShowsTheBandOfAUnitStep) {
    WorkingState state;
    RecordingView view;
    state.FL = 2;
    view.SetSelectedIndex(Control::ComboBox4, 1);
    SelectSeries(state, view);
    EXPECT_EQ(state.FL, 0);
    EXPECT_EQ(state.FH, 0.5L);
    EXPECT_EQ(view.Text(Control::LabeledEdit1), "0");
    EXPECT_EQ(view.Text(Control::LabeledEdit2), "0.5");
}

TEST_F(PreprocessingTest, InvertFlipsTheChosenSeriesUntilBackToOriginal) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    const WorkingState asRead = state();
    for (int series : {0, 1}) {
        Choose(series, false, false);
        ASSERT_TRUE(InvertSeries(state(), view()));
        const std::vector<double>& now = series == 0 ? state().Data : state().Target;
        const std::vector<double>& before = series == 0 ? asRead.Data : asRead.Target;
        std::vector<double> flipped(before);
        for (double& v : flipped) v = -v;
        ExpectNear(now, flipped, 1e-12, series == 0 ? "data" : "target");
    }
    // The resampled data and the plots follow; the copies as read do not.
    EXPECT_NEAR(state().Data1.front(), -asRead.Data1.front(), 1e-12);
    EXPECT_EQ(view().SeriesPoints(SeriesId::Chart1LineSeries1).back().second, state().Data.back());
    EXPECT_EQ(state().Data_Original, asRead.Data_Original);
    EXPECT_EQ(state().Target_Original, asRead.Target_Original);
    for (int series : {0, 1}) {
        Choose(series, false, false);
        BackToOriginal(state(), view());
    }
    EXPECT_EQ(state().Data, asRead.Data);
    EXPECT_EQ(state().Target, asRead.Target);

    WorkingState empty;
    RecordingView quiet;
    EXPECT_FALSE(InvertSeries(empty, quiet));
    EXPECT_EQ(quiet.messages, std::vector<std::string>{"Import Data, Target and Time Model first!"});
}

}  // namespace
}  // namespace lumbo

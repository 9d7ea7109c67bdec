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
    // Data are 64 samples from 0 every 0.5, so the last depth is 31.5; the target is a sine of
    // period 0.1 plus a 0.2 t trend, with the last time 199 × 0.007 = 1.393. The tie-point text
    // maps exactly those ends onto each other, so one sub-model spans both series.
    void Load(const std::function<double(double)>& data) {
        loaded.Load(SeriesText(64, 0, 0.5, data),
                    SeriesText(200, 0, 0.007, [](double t) { return std::sin(2 * M_PI * t / 0.1) + 0.2 * t; }),
                    "0 0\n31.5 1.393\n");
    }
    // Sets every control that Process reads. Index 0 is the data, 1 the target and -1 no series.
    // The defaults give a band from 0 to 0.5 and a Roll field of 10.
    void Choose(int index, bool trend, bool filter, const char* lf = "0", const char* hf = "0.5",
                const char* roll = "10") {
        view().SetSelectedIndex(Control::SeriesChoice, index);
        view().SetChecked(Control::RemoveTrend, trend);
        view().SetChecked(Control::TanerFilter, filter);
        view().SetText(Control::FilterLow, lf);
        view().SetText(Control::FilterHigh, hf);
        view().SetText(Control::FilterRoll, roll);
    }
    WorkingState& state() { return loaded.state; }
    RecordingView& view() { return loaded.view; }

    // gtest builds a new fixture for each test, so each test starts from a freshly loaded state
    // and an empty view.
    LoadedState loaded;
};

// Independent references, in extended precision.
std::vector<double> Detrended(const std::vector<double>& x, const std::vector<double>& y) {
    // Ordinary least-squares line through (x, y), accumulated about the means in long double. Each
    // residual is y minus the fitted value. It needs at least two distinct x, or sxx is 0 and the
    // slope divides by zero.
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

// Subtracts the mean and divides by the sample deviation, using n - 1. It needs two or more values
// that are not all equal, or s is 0 and every result divides by zero.
std::vector<double> Standardised(std::vector<double> y) {
    long double m = 0, s = 0;
    for (double v : y) m += v;
    m /= y.size();
    for (double v : y) s += (v - m) * (v - m);
    s = std::sqrt(s / (y.size() - 1));
    for (double& v : y) v = static_cast<double>((v - m) / s);
    return y;
}

// A failed size ASSERT returns only from this helper. The element loop is then skipped, but the
// calling test goes on.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tol,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << " [" << i << "]";
}

// Amplitude of the cosine on bin k of n samples.
double CosineAmplitude(const std::vector<double>& y, int k) {
    // Real part of the discrete Fourier sum at bin k, times 2/n. For A cos(2π k t / n) with 0 < k
    // < n/2 this returns A, and a cosine on any other bin adds nothing. A ratio of two such
    // amplitudes is unchanged by standardisation, which scales every bin alike.
    long double sum = 0;
    const size_t n = y.size();
    for (size_t t = 0; t < n; ++t) sum += y[t] * std::cos(2 * M_PI * k * static_cast<double>(t) / n);
    return static_cast<double>(2 * sum / n);
}

TEST_F(PreprocessingTest, EachProcessRemovesTheTrendAgainAndRedrawsEverything) {
    Load([](double x) { return 2 + 0.3 * x + std::sin(1.3 * x) + 0.02 * x * x; });
    // A copy taken before any Process, because each Process works on the current values rather
    // than on the copy as read.
    const std::vector<double> asRead = state().dataValues;
    const std::vector<double> target = state().targetValues;
    Choose(0, true, false);

    ASSERT_TRUE(Process(state(), view()));
    // With only the trend box checked, Process must equal detrending against the depths and then
    // standardising.
    const std::vector<double> once = Standardised(Detrended(state().dataDepths, asRead));
    ExpectNear(state().dataValues, once, 1e-12, "first Process");
    // The second Process detrends the already processed values, so the expected result is built
    // from once and not from asRead.
    ASSERT_TRUE(Process(state(), view()));
    ExpectNear(state().dataValues, Standardised(Detrended(state().dataDepths, once)), 1e-12, "second Process");
    // The target is not chosen, so Process only standardises it again. It must stay within 1e-14
    // of the copy taken after Load.
    ExpectNear(state().targetValues, target, 1e-14, "target, only standardised again");

    const auto& s = state();
    const auto& dataPoints = view().SeriesPoints(SeriesId::DataSeries);
    const auto& placed = view().SeriesPoints(SeriesId::DataOnTargetAxis);
    const auto& targetPoints = view().SeriesPoints(SeriesId::TargetSeries);
    ASSERT_EQ(dataPoints.size(), 64u);
    ASSERT_EQ(placed.size(), 64u);
    ASSERT_EQ(targetPoints.size(), 200u);
    for (int i = 0; i < s.dataCount; ++i) {
        EXPECT_EQ(dataPoints[i], std::make_pair(s.dataDepths[i], s.dataValues[i]));
        // The data are placed on the target axis by the age column of the result table (column 1),
        // keeping their own values.
        EXPECT_EQ(placed[i], std::make_pair(s.result[i][1], s.dataValues[i]));
    }
    for (int i = 0; i < s.targetCount; ++i)
        EXPECT_EQ(targetPoints[i], std::make_pair(s.targetTimes[i], s.targetValues[i]));
    // The sub-model is resampled every 0.5, on the data's own positions.
    ExpectNear(s.gridData, s.dataValues, 1e-15, "resampled data");
}

TEST_F(PreprocessingTest, EachProcessFiltersAgainWithTheBandTypedIn) {
    // A cosine at the band centre (bin 8) and one on its upper edge (bin 12).
    Load([](double x) { return std::cos(2 * M_PI * 0.25 * x) + std::cos(2 * M_PI * 0.375 * x); });
    // Filter only, with no trend removal. Bins fall at k/32 cycles per unit, so 0.125 is bin 4,
    // 0.25 is bin 8 and 0.375 is bin 12.
    Choose(0, false, true, "0.125", "0.375", "10");
    ASSERT_TRUE(Process(state(), view()));
    // Process stores the band typed in as long double values in the state.
    EXPECT_EQ(state().filterLow, 0.125L);
    EXPECT_EQ(state().filterHigh, 0.375L);
    // The gain at the band edge is e^-1 of the gain at the centre, so the bin 12 to bin 8
    // amplitude ratio is e^-1.
    EXPECT_NEAR(CosineAmplitude(state().dataValues, 12) / CosineAmplitude(state().dataValues, 8), std::exp(-1.0),
                1e-12);
    // Filtering the filtered series applies the gain again, so the ratio squares to e^-2.
    ASSERT_TRUE(Process(state(), view()));
    EXPECT_NEAR(CosineAmplitude(state().dataValues, 12) / CosineAmplitude(state().dataValues, 8), std::exp(-2.0),
                1e-12);
}

TEST_F(PreprocessingTest, RollIsTenRaisedToTheFieldAndTheSpacingIsTheMeanStepAsRead) {
    Load([](double x) { return std::sin(0.9 * x) + std::cos(2.9 * x) + 0.1 * x; });
    const std::vector<double> asRead = state().dataValues;
    struct Case {
        const char* roll;
        double value;
    } cases[] = {{"10", 1e10}, {"3", 1000}, {"0.5", static_cast<double>(std::exp(0.5L * std::log(10.0L)))}};
    for (const Case& c : cases) {
        // Each case restarts from the values as read, since the previous case replaced them.
        state().dataValues = asRead;
        Choose(0, false, true, "0.1", "0.6", c.roll);
        // An interval of 0.25 is typed, yet the expected filter uses 0.5. The filter spacing must
        // come from the mean step of the depths, not from this field.
        view().SetText(Control::DataInterval, "0.25");  // the resampling interval plays no part
        ASSERT_TRUE(Process(state(), view()));
        // Exact equality: Process must reach the same TanerFilter and StandardiseSeries results
        // bit for bit.
        std::vector<double> expected = TanerFilter(asRead, 0.5, 0.1, 0.6, c.value);
        StandardiseSeries(expected, "Data");
        EXPECT_EQ(state().dataValues, expected) << "Roll " << c.roll;
    }
}

TEST_F(PreprocessingTest, BackToOriginalRestoresEachSeriesExactlyAsRead) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    const WorkingState asRead = state();
    // The data are processed three times with band 0 to 0.8, then the target twice with band 0 to
    // 20. Both must differ from the values as read before anything is restored.
    Choose(0, true, true, "0", "0.8", "3");
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Process(state(), view()));
    Choose(1, true, true, "0", "20", "3");
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(Process(state(), view()));
    ASSERT_NE(state().dataValues, asRead.dataValues);
    ASSERT_NE(state().targetValues, asRead.targetValues);

    // Only the chosen series is restored; the processed data must stay as they are.
    BackToOriginal(state(), view());  // "Target" is chosen
    EXPECT_EQ(state().targetValues, asRead.targetValues);
    EXPECT_NE(state().dataValues, asRead.dataValues);
    // The target plot is redrawn from the restored values.
    EXPECT_EQ(view().SeriesPoints(SeriesId::TargetSeries).back(),
              std::make_pair(asRead.targetTimes.back(), asRead.targetValues.back()));

    view().SetSelectedIndex(Control::SeriesChoice, 0);
    // Restoring the data also rebuilds the resampled grid exactly as it was at load.
    BackToOriginal(state(), view());
    EXPECT_EQ(state().dataValues, asRead.dataValues);
    EXPECT_EQ(state().gridData, asRead.gridData);
    EXPECT_EQ(view().SeriesPoints(SeriesId::DataSeries).back(),
              std::make_pair(asRead.dataDepths.back(), asRead.dataValues.back()));
    // Processing never alters the copies kept as read, which is what lets BackToOriginal repeat
    // exactly.
    EXPECT_EQ(state().dataAsRead, asRead.dataAsRead);
    EXPECT_EQ(state().targetAsRead, asRead.targetAsRead);
}

TEST_F(PreprocessingTest, WithNoSeriesChosenProcessOnlyStandardisesAndBackToOriginalDoesNothing) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    // Processes the data once so that the later, seriesless run starts from values that are
    // already standardised.
    Choose(0, true, true, "0", "0.8", "3");
    ASSERT_TRUE(Process(state(), view()));
    const WorkingState processed = state();

    Choose(-1, true, true, "0.05", "0.7", "4");
    view().SetText(Control::DataInterval, "1");
    // The log is cleared so it records only the redraws of the next Process.
    view().log_.clear();
    ASSERT_TRUE(Process(state(), view()));
    // Restandardising series that are already standardised moves them only by rounding.
    ExpectNear(state().dataValues, processed.dataValues, 1e-14, "data");
    ExpectNear(state().targetValues, processed.targetValues, 1e-14, "target");
    EXPECT_EQ(state().filterLow, 0.05L);  // the band is still taken from the fields
    // The three series redrawn, then the resampled data.
    const auto clear = [](SeriesId id) { return "clear " + RecordingView::Name(id); };
    // The four plots are cleared in this order: the three series, then the resampled data.
    EXPECT_EQ(view().log_, (std::vector<std::string>{clear(SeriesId::DataSeries), clear(SeriesId::DataOnTargetAxis),
                                                     clear(SeriesId::TargetSeries), clear(SeriesId::ResampledData)}));
    // Resampling depths 0 to 31.5 every 1 gives positions 0, 1, …, 31, that is 32 points.
    EXPECT_EQ(state().gridData.size(), 32u);  // resampled every 1

    const WorkingState before = state();
    view().log_.clear();
    BackToOriginal(state(), view());
    EXPECT_EQ(state().dataValues, before.dataValues);
    EXPECT_EQ(state().targetValues, before.targetValues);
    // With no series chosen, BackToOriginal changes nothing and draws nothing.
    EXPECT_TRUE(view().log_.empty());
}

TEST_F(PreprocessingTest, RefusedProcessLeavesTheSeriesAsTheyWere) {
    Load([](double x) { return std::cos(2 * M_PI * 0.25 * x) + 0.1 * x; });
    // Sentinel band values, so each case can show which of filterLow and filterHigh Process wrote
    // before refusing.
    state().filterLow = 0.01L;
    state().filterHigh = 0.02L;
    struct Case {
        const char *lf, *hf, *roll;
        const char* message;  // shown in a message box
        const char* error;    // or thrown
        // The expected band shows the order of parsing. LF is stored before HF is parsed, so a bad
        // HF keeps LF 0.15 but not HF. An HF beyond double range keeps both sentinels. Both values
        // are stored before Roll is read and before the band check. Message-box refusals make
        // Process return false, while the others throw.
        long double fl, fh;   // filterLow and filterHigh afterwards
    } cases[] = {
        {"0.1", "0.4", "abc", "Roll: \"abc\" is not a number. Change filter parameters...", nullptr, 0.1L, 0.4L},
        {"0.3", "0.2", "10", "HF 0.2 must be above LF 0.3. Change filter parameters...", nullptr, 0.3L, 0.2L},
        {"0", "0", "10", "HF 0 must be above 0. Change filter parameters...", nullptr, 0, 0},
        {"0", "0.5", "400", "10 raised to Roll gives +Inf, not a finite roll-off. Change filter parameters...", nullptr,
         0, 0.5L},
        {"x", "0.4", "10", nullptr, "LF: \"x\" is not a number", 0.01L, 0.02L},
        {"0.15", "y", "10", nullptr, "HF: \"y\" is not a number", 0.15L, 0.02L},
        // A number no double can hold is refused before filterLow and filterHigh change.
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
        // The sentinels are reset for every case, because earlier cases overwrote them.
        state().filterLow = 0.01L;
        state().filterHigh = 0.02L;
        Choose(0, true, true, c.lf, c.hf, c.roll);
        view().messages.clear();
        view().log_.clear();
        const std::string label = std::string(c.lf) + " " + c.hf + " " + c.roll;
        // A message-box refusal returns false and shows exactly one message.
        if (c.message) {
            EXPECT_FALSE(Process(state(), view())) << label;
            EXPECT_EQ(view().messages, std::vector<std::string>{c.message}) << label;
        } else {
            try {
                Process(state(), view());
                // Reached only if Process returned without throwing.
                ADD_FAILURE() << "not refused: " << label;
            } catch (const LumboError& e) {
                EXPECT_EQ(std::string(e.what()), c.error) << label;
            }
            EXPECT_TRUE(view().messages.empty()) << label;
        }
        // In either kind of refusal the series and the grid are unchanged and no plot is cleared.
        EXPECT_EQ(state().dataValues, before.dataValues) << label;
        EXPECT_EQ(state().targetValues, before.targetValues) << label;
        EXPECT_EQ(state().gridData, before.gridData) << label;
        EXPECT_TRUE(view().log_.empty()) << label << ": nothing redrawn";
        EXPECT_EQ(state().filterLow, c.fl) << label;
        EXPECT_EQ(state().filterHigh, c.fh) << label;
    }
}

TEST(Preprocessing, CommandsNeedDataTargetAndTimeModel) {
    WorkingState state;
    RecordingView view;
    // The trend box is checked, so the refusal comes from the missing imports even though a step
    // was asked for.
    view.SetChecked(Control::RemoveTrend, true);
    EXPECT_FALSE(Process(state, view));
    BackToOriginal(state, view);
    // One message from Process and one from BackToOriginal.
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Import Data, Target and Time Model first!",
                                                       "Import Data, Target and Time Model first!"}));
}

TEST(Preprocessing, TrendOfTwoSamplesIsRefusedNotEvaluated) {
    LoadedState loaded;
    // The target has only two samples (times 0 and 5). Detrending it must throw a "at least 3
    // samples" error, and the target must be left unchanged.
    loaded.Load(SeriesText(10, 0, 1, [](double x) { return x * x; }), "0 1\n5 3\n", "0 0\n9 5\n");
    const std::vector<double> target = loaded.state.targetValues;
    loaded.view.SetSelectedIndex(Control::SeriesChoice, 1);
    loaded.view.SetChecked(Control::RemoveTrend, true);
    try {
        Process(loaded.state, loaded.view);
        ADD_FAILURE() << "not refused";
    } catch (const LumboError& e) {
        EXPECT_NE(std::string(e.what()).find("at least 3 samples"), std::string::npos) << e.what();
    }
    EXPECT_EQ(loaded.state.targetValues, target);
}

TEST_F(PreprocessingTest, DataAreDrawnOnlyAgainstTheRowsTheResultTableHas) {
    Load([](double x) { return std::sin(x); });
    // The result table is shrunk to 5 rows while the data keep 64 samples.
    state().result.Resize(5, 4);
    Choose(0, false, false);
    ASSERT_TRUE(Process(state(), view()));
    // Data drawn against the target axis are limited to the rows the result table has, after both
    // Process and BackToOriginal; the data plot still shows all 64.
    EXPECT_EQ(view().SeriesPoints(SeriesId::DataOnTargetAxis).size(), 5u);
    BackToOriginal(state(), view());
    EXPECT_EQ(view().SeriesPoints(SeriesId::DataOnTargetAxis).size(), 5u);
    EXPECT_EQ(view().SeriesPoints(SeriesId::DataSeries).size(), 64u);
}

TEST_F(PreprocessingTest, ABadResamplingIntervalStopsProcessAfterTheSeriesWereReplaced) {
    Load([](double x) { return std::sin(x) + 0.5 * x; });
    const std::vector<double> asRead = state().dataValues;
    Choose(0, true, false);
    // An interval of 0 throws InputError only at resampling, after detrending has replaced the
    // data. Unlike the refusals above, this error does not roll the series back.
    view().SetText(Control::DataInterval, "0");
    EXPECT_THROW(Process(state(), view()), InputError);
    EXPECT_NE(state().dataValues, asRead);
}

TEST_F(PreprocessingTest, ChoosingASeriesResetsTheBandToItsNyquistFrequency) {
    Load([](double x) { return std::sin(x); });
    struct Case {
        int index;
        const char* hf;
    } cases[] = {{1, "71.4286"}, {0, "1"}};
    for (const Case& c : cases) {
        // FilterLow is set to 0.3 in both the field and the state, so the reset to 0 can be seen.
        view().SetText(Control::FilterLow, "0.3");
        state().filterLow = 0.3L;
        view().SetSelectedIndex(Control::SeriesChoice, c.index);
        SelectSeries(state(), view());
        EXPECT_EQ(view().Text(Control::FilterLow), "0");
        EXPECT_EQ(view().Text(Control::FilterHigh), c.hf);
        EXPECT_EQ(state().filterLow, 0);
        EXPECT_EQ(FormatGeneral(state().filterHigh), c.hf);
    }
    // After the last case (the data), filterHigh equals RoundTo4 of 0.5 over the data's mean step.
    EXPECT_EQ(state().filterHigh, RoundTo4(0.5L / state().dataMeanStep));

    view().SetSelectedIndex(Control::SeriesChoice, -1);
    view().SetText(Control::FilterHigh, "3");
    // With no series chosen, SelectSeries leaves the typed HF as it is.
    SelectSeries(state(), view());
    EXPECT_EQ(view().Text(Control::FilterHigh), "3");
}

TEST(Preprocessing, ChoosingASeriesNotYetLoadedShowsTheBandOfAUnitStep) {
    WorkingState state;
    RecordingView view;
    state.filterLow = 2;
    view.SetSelectedIndex(Control::SeriesChoice, 1);
    // With nothing loaded, the band is computed for a step of 1, giving HF 0.5.
    SelectSeries(state, view);
    EXPECT_EQ(state.filterLow, 0);
    EXPECT_EQ(state.filterHigh, 0.5L);
    EXPECT_EQ(view.Text(Control::FilterLow), "0");
    EXPECT_EQ(view.Text(Control::FilterHigh), "0.5");
}

TEST_F(PreprocessingTest, InvertFlipsTheChosenSeriesUntilBackToOriginal) {
    Load([](double x) { return std::sin(0.9 * x) + 0.2 * x; });
    const WorkingState asRead = state();
    // Data are inverted first and then the target, with each flip checked against its copy from
    // load.
    for (int series : {0, 1}) {
        Choose(series, false, false);
        ASSERT_TRUE(InvertSeries(state(), view()));
        const std::vector<double>& now = series == 0 ? state().dataValues : state().targetValues;
        const std::vector<double>& before = series == 0 ? asRead.dataValues : asRead.targetValues;
        std::vector<double> flipped(before);
        for (double& v : flipped) v = -v;
        ExpectNear(now, flipped, 1e-12, series == 0 ? "data" : "target");
    }
    // The resampled data and the plots follow; the copies as read do not.
    EXPECT_NEAR(state().gridData.front(), -asRead.gridData.front(), 1e-12);
    EXPECT_EQ(view().SeriesPoints(SeriesId::DataSeries).back().second, state().dataValues.back());
    EXPECT_EQ(state().dataAsRead, asRead.dataAsRead);
    EXPECT_EQ(state().targetAsRead, asRead.targetAsRead);
    for (int series : {0, 1}) {
        // BackToOriginal restores each series in turn, since it acts only on the one chosen.
        Choose(series, false, false);
        BackToOriginal(state(), view());
    }
    EXPECT_EQ(state().dataValues, asRead.dataValues);
    EXPECT_EQ(state().targetValues, asRead.targetValues);

    WorkingState empty;
    RecordingView quiet;
    // Without imports, InvertSeries returns false and shows the same message as Process.
    EXPECT_FALSE(InvertSeries(empty, quiet));
    EXPECT_EQ(quiet.messages, std::vector<std::string>{"Import Data, Target and Time Model first!"});
}

}  // namespace
}  // namespace lumbo

/*
 * Turns a refused run check into one line of advice that names the fields to change and the values
 * to use. AdviceForCheck dispatches on the check. A target-grid refusal gets a lower bound for Max
 * Sed. Rate from the sub-model's mean rate, step refusals get a Min Sed. Rate range from
 * MinRateRange, and the correlation-window refusal gets fixed text. SafeText rounds each limit to
 * six significant digits and nudges it until the parsed value passes the same test the check
 * applies. RefusalAdvice puts any warning about decreasing tie-point ages in front.
 */
#include "quality/refusal_advice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <optional>

#include "align/run_alignment.h"
#include "core/age_order.h"
#include "core/numbers.h"

namespace lumbo {
namespace {

// The run's step bound for a rate pair: trunc(maxRate / minRate), 0 when the
// quotient is not finite.
int64_t LocalSteps(long double maxV, long double minV) {
    // Example: maxV 2, minV 0.3 gives 6.67, so 6 steps; a minV of 0 makes the quotient infinite
    // (or NaN when maxV is also 0), and that yields 0.
    const long double q = maxV / minV;
    return std::isfinite(q) ? TruncToInt32(q) : 0;
}

// A limit as text with six significant digits, moved in the given direction
// until the value the text stands for passes `ok`.
std::string SafeText(long double limit, bool up, const std::function<bool(long double)>& ok) {
    // log10 cannot scale zero or a non-finite value, so these are formatted as they are.
    if (!std::isfinite(limit) || limit == 0) return FormatGeneral(limit);
    // unit is the place value of the sixth significant digit: for 0.0123456789 the floor of log10
    // is -2, so unit is 1e-7, and rounding up gives n = 123457, text 0.0123457.
    const long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(limit))) - 5);
    long double n = up ? std::ceil(limit / unit) : std::floor(limit / unit);
    std::string text = FormatGeneral(n * unit);
    // The text is parsed again because the printed value may differ from n * unit. Each try moves
    // one unit further in the chosen direction. After 20 failed tries the last text is returned
    // untested.
    for (int tries = 0; tries < 20; ++tries) {
        const auto value = ParseDecimal(text);
        if (value && ok(*value)) break;
        n += up ? 1 : -1;
        text = FormatGeneral(n * unit);
    }
    return text;
}

// Rounds for display only, with no pass test: %.5Le keeps one digit before the point and five
// after, so six significant digits.
std::string Nearest6(long double value) {
    if (!std::isfinite(value) || value == 0) return FormatGeneral(value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5Le", value);
    return FormatGeneral(std::strtold(buf, nullptr));
}

// The data and target grid counts a run's checks judged.
struct Grids {
    int32_t data, target;
};

struct SubModel {
    double thickness;
    double duration;
    long double meanRate;
};

// Sub-models are numbered from 1, so tie points s-1 and s bound the current one; a zero duration
// gives an infinite or NaN meanRate, which callers must test duration for first.
SubModel CurrentSubModel(const WorkingState& state) {
    const int32_t s = state.currentSubModel;
    SubModel m{};
    m.thickness = state.tieDepths[s] - state.tieDepths[s - 1];
    m.duration = state.tieTimes[s] - state.tieTimes[s - 1];
    m.meanRate = static_cast<long double>(m.thickness) / m.duration;
    return m;
}

// "between L and H": the Min Sed. Rate values that pass the step checks with
// the Max Sed. Rate and grids of the run; nothing when none does.
std::optional<std::string> MinRateRange(const WorkingState& state, const Grids& g) {
    const int32_t nT = g.target, nD = g.data;
    const long double maxV = state.maxRate;
    // Needs at least one data point, three target points and a positive Max Sed. Rate; a NaN
    // maxRate also fails here.
    if (nD < 1 || nT < 3 || !(maxV > 0)) return std::nullopt;
    // Example: nT 100 and nD 40 give ratio 2.75, fewest 3 and most 98.
    const long double ratio = 1.1L * static_cast<long double>(static_cast<double>(nT) / static_cast<double>(nD));
    const int64_t fewest = static_cast<int64_t>(std::floor(ratio)) + 1;   // maxRunLength must reach this
    const int64_t most = static_cast<int64_t>(nT) - 2;                    // and stay at or below this
    // Example: nT 3 and nD 3 give most 1 but ratio 3.3 and fewest 4, so no step count is
    // admissible.
    if (fewest > most || fewest < 1) return std::nullopt;
    // maxV / (nT-1) gives exactly nT-1 steps, one more than most, so rounding up pulls the
    // quotient just under that. With maxV 1 and nT 100: 1/99 becomes 0.0101011, and trunc(98.999)
    // is 98.
    const std::string low = SafeText(maxV / static_cast<long double>(nT - 1), true, [&](long double v) {
        return v > 0 && LocalSteps(maxV, v) <= most;
    });
    // maxV / fewest gives exactly fewest steps, so rounding down keeps the quotient at or above
    // it. With maxV 1 and fewest 3 this gives 0.333333, which yields 3 steps.
    const std::string high = SafeText(maxV / static_cast<long double>(fewest), false, [&](long double v) {
        return v > 0 && LocalSteps(maxV, v) >= fewest;
    });
    return "set Min Sed. Rate between " + low + " and " + high;
}

// Used when MinRateRange finds no range; names Max Sed. Rate, the resampling interval and both
// grid counts, so the user sees why no value fits.
std::string NoMinRateFits(const WorkingState& state, const Grids& g) {
    return "no Min Sed. Rate fits this sub-model with Max Sed. Rate " + FormatGeneral(state.maxRate) +
           " at Data resampling interval " + FormatGeneral(state.dataStep) + " (" + std::to_string(g.data) +
           " data and " + std::to_string(g.target) +
           " target grid points): make Data resampling interval smaller or Max Sed. Rate larger";
}

// Advice when Min Sed. Rate is wrong: `problem` says what, the range what to use.
std::string MinRateAdvice(const WorkingState& state, const Grids& g, const std::string& problem) {
    const auto range = MinRateRange(state, g);
    if (!range) return problem + "; " + NoMinRateFits(state, g);
    return problem + ": with Max Sed. Rate " + FormatGeneral(state.maxRate) + " " + *range;
}

std::string TargetGridAdvice(const WorkingState& state, const Grids& g) {
    const SubModel m = CurrentSubModel(state);
    const int32_t s = state.currentSubModel;
    // A duration that is zero, negative or NaN makes the mean rate meaningless, so the tie times
    // themselves are reported instead.
    if (!(m.duration > 0)) {
        return "Sub-model " + std::to_string(s) + " runs from " + FormatGeneral(state.tieTimes[s - 1]) + " to " +
               FormatGeneral(state.tieTimes[s]) +
               " on the target axis: the second column of the time model must increase";
    }
    const long double step = state.dataStep;
    // Starts at the mean rate and rounds up until TargetGridCount, given the duration and a
    // spacing of dataStep over the candidate, exceeds the data grid count.
    const std::string atLeast = SafeText(m.meanRate, true, [&](long double v) {
        return v > 0 && TargetGridCount(m.duration, step / v) > g.data;
    });
    const std::string mean = "this sub-model's mean rate " + Nearest6(m.meanRate) + " (" +
                             FormatGeneral(m.thickness) + " over " + FormatGeneral(m.duration) + ")";
    // A Max Sed. Rate that is zero, negative or NaN is named as such before the bound is given.
    if (!(state.maxRate > 0))
        return "Max Sed. Rate must be above 0, and above " + mean + ": set it to " + atLeast + " or more";
    return "Max Sed. Rate " + FormatGeneral(state.maxRate) + " must be above " + mean + ": set it to " + atLeast +
           " or more";
}

std::string AdviceForCheck(const WorkingState& state, const RunReport& report) {
    const RunCheck check = report.check;
    // The report's counts are used, not the state's, because they are the counts the refused check
    // judged.
    const Grids g{report.gridCount, report.targetGridCount};
    const std::string minText = FormatGeneral(state.minRate);
    switch (check) {
        case RunCheck::None:
        case RunCheck::NothingLoaded:
        case RunCheck::NegativeWindow: return {};
        case RunCheck::TargetGrid: return TargetGridAdvice(state, g);
        case RunCheck::NoLocalSteps:
        case RunCheck::MinRateTooHigh:
        case RunCheck::MinRateTooLow: {
            // The order matters: a non-positive Min Sed. Rate is named first, then one above Max
            // Sed. Rate, and only then the wording for the specific check.
            if (!(state.minRate > 0)) return MinRateAdvice(state, g, "Min Sed. Rate must be above 0");
            if (state.minRate > state.maxRate) {
                return MinRateAdvice(
                    state, g, "Min Sed. Rate " + minText + " is above Max Sed. Rate " + FormatGeneral(state.maxRate));
            }
            // NoLocalSteps shares the "too small" wording with MinRateTooLow; MinRateTooHigh goes
            // to the "too close" wording, which also quotes the mean rate.
            if (check == RunCheck::MinRateTooLow || check == RunCheck::NoLocalSteps) {
                return MinRateAdvice(state, g, "Min Sed. Rate " + minText + " is too small for this sub-model");
            }
            return MinRateAdvice(state, g, "Min Sed. Rate " + minText + " is too close to Max Sed. Rate " +
                                            FormatGeneral(state.maxRate) + " for this sub-model (mean rate " +
                                            Nearest6(CurrentSubModel(state).meanRate) + ")");
        }
        case RunCheck::CorrelationWindow:
            return "Correlation needs a Window length of 2 or more: Window length becomes 10; run again with "
                   "it, or set another Window length above 1, or choose Euclide as Cost method";
    }
    // Reached only for a RunCheck value outside the listed cases.
    return {};
}

}  // namespace

std::string RefusalAdvice(const WorkingState& state, const RunReport& report) {
    std::string advice = AdviceForCheck(state, report);
    // For None and NothingLoaded the tie points are not examined, so no age-order warning is
    // added.
    if (report.check == RunCheck::None || report.check == RunCheck::NothingLoaded) return advice;
    // Ages that go backwards explain most refusals that follow from them.
    const std::string order = DecreasingAgesWarning(state.tieDepths, state.tieTimes);
    if (order.empty()) return advice;
    // The age-order warning comes first. For NegativeWindow, whose check advice is empty, the
    // warning stands alone.
    return advice.empty() ? order : order + "; " + advice;
}

}  // namespace lumbo

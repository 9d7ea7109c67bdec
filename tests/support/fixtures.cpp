/*
 * Test inputs: a two-sine signal, a depth curve near 0.5 m per time unit with a slow wobble, its
 * inverse by bisection, and "x y" text that the readers load into a working state.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/series_readers.h"
#include "core/time_model.h"

namespace lumbo::testing {

double CoreSignal(double t) { return std::sin(2 * M_PI * t / 9) + 0.6 * std::sin(2 * M_PI * t / 4.3 + 1); }

double CoreDepth(double t) { return 0.5 * t + 0.4 * std::sin(2 * M_PI * t / 50); }

double CoreAge(double z, double maxTime) {
    double lo = 0, hi = maxTime;
    // CoreDepth's slope stays between about 0.45 and 0.55, so it rises and each of the 100
    // halvings keeps the half holding z; a z outside the range converges to an end.
    for (int k = 0; k < 100; ++k) (CoreDepth(0.5 * (lo + hi)) < z ? lo : hi) = 0.5 * (lo + hi);
    return 0.5 * (lo + hi);
}

std::string SeriesText(int n, double start, double step, const std::function<double(double)>& f) {
    std::string text;
    char line[96];
    for (int k = 0; k < n; ++k) {
        const double x = start + k * step;
        // %.17g keeps every double exact through the text.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", x, f(x));
        text += line;
    }
    return text;
}

void LoadedState::Load(const std::string& data, const std::string& target, const std::string& tmodel) {
    InitialiseWorkingState(state);
    // A failed ASSERT here returns from Load only; the calling test carries on.
    ASSERT_TRUE(ReadData(state, view, dir.Write("data.txt", data)));
    ASSERT_TRUE(ReadTarget(state, view, dir.Write("target.txt", target)));
    ASSERT_TRUE(ReadTimeModel(state, view, dir.Write("tmodel.txt", tmodel)));
}

double Wave(double t) { return std::sin(t * 0.9) + 0.5 * std::sin(t * 2.3 + 1.0); }

void LoadedState::LoadSmallSubModel() {
    Load(SeriesText(20, 0, 1, [](double x) { return Wave(x / 1.9); }), SeriesText(101, 0, 0.1, Wave), "0 0\n19 10\n");
}

}  // namespace lumbo::testing

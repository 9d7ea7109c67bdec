// The Taner filter: the shape constants, the gain curve seen through the
// transform, the assembly of the spectrum for small, odd, even and prime n.
#include "prep/taner_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"

namespace lumbo {
namespace {

constexpr double kEdgeGain = 0.2601300475114445;  // A e^-1, at fl and at fh

std::vector<double> Cosine(size_t n, double cyclesPerSample, double amplitude = 1, double phase = 0) {
    std::vector<double> x(n);
    for (size_t t = 0; t < n; ++t) x[t] = amplitude * std::cos(2 * M_PI * cyclesPerSample * t + phase);
    return x;
}

void ExpectScaled(const std::vector<double>& out, const std::vector<double>& in, double factor, double tol,
                  const std::string& what) {
    ASSERT_EQ(out.size(), in.size()) << what;
    for (size_t t = 0; t < in.size(); ++t) EXPECT_NEAR(out[t], factor * in[t], tol) << what << ", sample " << t;
}

TEST(PowerRule, WholeFractionalZeroAndNegativeExponents) {
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        long double base, exponent, expected;
    } cases[] = {
        {10, 10, 1e10L}, {10, 3, 1000}, {2, 10, 1024}, {2, -2, 0.25L}, {-3, 3, -27},
        {7.5L, 0, 1},    {0, 0, 1},     {0, 5, 0},     {0, 2.5L, 0},   {0, -1, inf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PowerRule(c.base, c.exponent), c.expected) << c.base << " ^ " << c.exponent;
    }
    // Squaring is base times base, in extended precision.
    const long double q = 1.0L / 3;
    EXPECT_EQ(PowerRule(q, 2), q * q);
    // A fractional exponent, or a whole one beyond 32 bits, goes through exp and ln.
    EXPECT_EQ(PowerRule(4, 0.5L), std::exp(0.5L * std::log(4.0L)));
    EXPECT_EQ(PowerRule(1.0000000001L, 3e9L), std::exp(3e9L * std::log(1.0000000001L)));
    EXPECT_TRUE(std::isnan(PowerRule(-2, 0.5L)));
}

TEST(TanerShape, TableOfShapeConstants) {
    struct Row {
        long double rollExponent;
        double dt, fl, fh;
        double B, a1, a2, p;  // 0: not given for the row
    } rows[] = {
        {10, 1, 0, 0.5, 6.283185307, 21.92381120, 0.5527010539, 79.33334322},
        {10, 0.01, 0, 50, 628.3185307, 21.92381120, 0.006356087055, 6898.524521},
        {3, 0.3, 0.2, 0.9, 0, 5.808721330, 0, 0},
        {1, 7, -1, 0.01, 0, 1.463701621, 0, 0},
    };
    auto near = [](double actual, double expected) {
        return std::fabs(actual - expected) <= 1e-9 * std::fabs(expected);
    };
    for (const Row& r : rows) {
        const double roll = static_cast<double>(PowerRule(10, r.rollExponent));
        const TanerShape s = ComputeTanerShape(1000, r.dt, r.fl, r.fh, roll);
        const std::string row = "roll 10^" + std::to_string(static_cast<int>(r.rollExponent)) + ", dt " +
                                std::to_string(r.dt);
        EXPECT_TRUE(near(s.a1, r.a1)) << row << ": a1 " << s.a1;
        if (r.B != 0) {
            EXPECT_TRUE(near(s.B, r.B)) << row << ": B " << s.B;
            EXPECT_TRUE(near(s.a2, r.a2)) << row << ": a2 " << s.a2;
            EXPECT_TRUE(near(s.p, r.p)) << row << ": p " << s.p;
        }
    }
    // A low frequency of 0 or below makes the band symmetric about 0.
    const TanerShape lowPass = ComputeTanerShape(10, 1, -3, 0.25, 10);
    EXPECT_EQ(lowPass.omegaC, 0);
    EXPECT_EQ(lowPass.omegaL, -lowPass.omegaH);
    EXPECT_EQ(lowPass.dOmega, kTwoPi / 10);
}

TEST(TanerShape, GainsLeftOutFarFromTheBandAreZeroTheLongWayToo) {
    const long double peak = kTanerPeak;
    for (double roll : {1.0, 1000.0, 1e10, 1e100}) {
        const TanerShape s = ComputeTanerShape(4000, 0.01, 2, 3, roll);
        int zeros = 0;
        for (size_t m = 0; m <= 2000; ++m) {
            const double u = 2 * std::fabs(static_cast<double>(m) * s.dOmega - s.omegaC) / s.B;
            const auto longWay = static_cast<double>(peak * std::exp(-PowerRule(u, s.p)));
            EXPECT_EQ(TanerGain(s, m), longWay) << "roll " << roll << ", bin " << m;
            zeros += longWay == 0;
        }
        if (roll >= 1000) {
            EXPECT_GT(zeros, 1000) << "roll " << roll;
        }
    }
}

TEST(TanerFilter, ConstantSeriesWithLowPassKeepsOnlyThePeakGain) {
    // 1031 (prime) and 2062 go through the chirp transform, the others ALGLIB's.
    for (size_t n : {1u, 2u, 7u, 8u, 97u, 1031u, 2062u}) {
        const std::vector<double> x(n, -3.25);
        const std::vector<double> y = TanerFilter(x, 0.1, 0, 2, 1e10);
        ExpectScaled(y, x, kTanerPeak, 1e-13, "n " + std::to_string(n));
    }
}

TEST(TanerFilter, CosineOnTheHighFrequencyBinOfALowPassLeavesAtTheEdgeGain) {
    // Bin k of n samples spaced dt lies at k / (n dt); fh is put exactly there.
    struct Case {
        size_t n;
        size_t k;
        double dt;
    } cases[] = {{64, 8, 0.5}, {63, 10, 0.25}, {101, 17, 2}, {1031, 100, 0.5}, {2062, 300, 0.25}};
    for (const Case& c : cases) {
        const double fh = static_cast<double>(c.k) / (static_cast<double>(c.n) * c.dt);
        const std::vector<double> x = Cosine(c.n, static_cast<double>(c.k) / c.n, 1.5, 0.3);
        const std::vector<double> y = TanerFilter(x, c.dt, 0, fh, 1e10);
        ExpectScaled(y, x, kEdgeGain, 1e-12, "n " + std::to_string(c.n));
    }
}

TEST(TanerFilter, BandPassKeepsItsCentreAtThePeakGainAndRemovesTheRest) {
    // n = 100 even, 101 prime, 128 a power of two, 1031 a large prime and
    // 2062 twice it; the band centre on bin 20.
    for (size_t n : {100u, 101u, 128u, 1031u, 2062u}) {
        const double dt = 0.5;
        const double fc = 20.0 / (static_cast<double>(n) * dt);
        const double halfWidth = 4.0 / (static_cast<double>(n) * dt);
        const std::vector<double> centre = Cosine(n, 20.0 / n, 2, 1.1);
        std::vector<double> mixed = centre;
        const std::vector<double> outside = Cosine(n, 45.0 / n, 3);
        for (size_t t = 0; t < n; ++t) mixed[t] += outside[t] + 5;  // far bin and a mean, both outside
        const std::string label = "n " + std::to_string(n);
        ExpectScaled(TanerFilter(centre, dt, fc - halfWidth, fc + halfWidth, 1e10), centre, kTanerPeak, 1e-12, label);
        ExpectScaled(TanerFilter(mixed, dt, fc - halfWidth, fc + halfWidth, 1e10), centre, kTanerPeak, 1e-12,
                     label + ", mixed");
    }
}

TEST(TanerFilter, SmallSeriesFollowTheTwoBinFormula) {
    // A gentle roll-off, so that both bins of n = 2 keep a share.
    const TanerShape one = ComputeTanerShape(1, 0.5, 0.2, 0.9, 1);
    const std::vector<double> single = TanerFilter({4.0}, 0.5, 0.2, 0.9, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(single[0], 4.0 * TanerGain(one, 0));

    // n = 2: y_t = (G0 (x0 + x1) + G1 (x0 - x1) (-1)^t) / 2.
    const double x0 = 3, x1 = -0.5;
    const TanerShape two = ComputeTanerShape(2, 0.5, 0.2, 0.9, 1);
    const double g0 = TanerGain(two, 0), g1 = TanerGain(two, 1);
    ASSERT_GT(g0, 0.01);  // both bins matter
    ASSERT_GT(g1, 0.01);
    ASSERT_NE(g0, g1);
    const std::vector<double> y = TanerFilter({x0, x1}, 0.5, 0.2, 0.9, 1);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_DOUBLE_EQ(y[0], (g0 * (x0 + x1) + g1 * (x0 - x1)) / 2);
    EXPECT_DOUBLE_EQ(y[1], (g0 * (x0 + x1) - g1 * (x0 - x1)) / 2);
}

TEST(TanerFilter, HighestBinCountsWhole_ForOddNAndByItsRealPart_ForEvenN) {
    for (size_t odd : {9u, 1031u}) {
        // Odd n: bin floor(n/2) is a full complex bin, so a sine on it survives.
        const size_t top = odd / 2;
        const std::vector<double> sine = Cosine(odd, static_cast<double>(top) / odd, 1, -M_PI / 2);
        const TanerShape shape = ComputeTanerShape(odd, 1, 0, 0.5, 10);
        ExpectScaled(TanerFilter(sine, 1, 0, 0.5, 10), sine, TanerGain(shape, top), 1e-12,
                     "odd n " + std::to_string(odd));
    }
    for (size_t even : {8u, 2062u}) {
        // Even n: bin n/2 is the alternating series, scaled by its own gain;
        // a sine there is 0 at every sample and has no part to keep.
        std::vector<double> alternating(even);
        for (size_t t = 0; t < even; ++t) alternating[t] = t % 2 ? -2 : 2;
        const TanerShape shape = ComputeTanerShape(even, 1, 0, 0.5, 10);
        ExpectScaled(TanerFilter(alternating, 1, 0, 0.5, 10), alternating, TanerGain(shape, even / 2), 1e-12,
                     "even n " + std::to_string(even));
    }
}

TEST(TanerFilter, InputIsLeftAsItWasAndEmptyGivesEmpty) {
    std::vector<double> x = Cosine(31, 0.1);
    x[5] = 7;
    const std::vector<double> copy = x;
    const std::vector<double> y = TanerFilter(x, 1, 0.05, 0.2, 1e10);
    EXPECT_EQ(x, copy);
    EXPECT_NE(y, x);
    EXPECT_TRUE(TanerFilter({}, 1, 0, 0.5, 10).empty());
}

TEST(TanerParameters, UndefinedGainsAreRefusedWithAReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double dt, fl, fh, roll;
        const char* reason;
    } refused[] = {
        {0, 0, 0.5, 10, "sample spacing 0"},
        {nan, 0, 0.5, 10, "sample spacing"},
        {1, inf, 0.5, 10, "LF"},
        {1, 0, nan, 10, "HF"},
        {1, 0, 0.5, inf, "not a finite roll-off"},
        {1, 0.3, 0.2, 10, "HF 0.2 must be above LF 0.3"},
        {1, 0.3, 0.3, 10, "HF 0.3 must be above LF 0.3"},
        {1, 0, 0, 10, "HF 0 must be above 0"},
        {1, -1, -0.5, 10, "HF -0.5 must be above 0"},
        {1, 0, 1e308, 10, "too wide"},
        {1, 0, 0.5, -5, "no usable filter shape"},
    };
    for (const Case& c : refused) {
        try {
            CheckTanerParameters(c.dt, c.fl, c.fh, c.roll);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const LumboError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // A decreasing series (negative spacing) and a negative LF still give gains.
    EXPECT_NO_THROW(CheckTanerParameters(-0.007, 0, 71.4286, 1e10));
    EXPECT_NO_THROW(CheckTanerParameters(1, -0.1, 0.5, 1000));
}

}  // namespace
}  // namespace lumbo

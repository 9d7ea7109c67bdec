// The linear interpolant must give ALGLIB's linear spline values bit for
// bit, and must also take the knots that ALGLIB's builder refuses.
#include "core/linear_interpolant.h"

#include <gtest/gtest.h>
#include <libalglib/interpolation.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using lumbo::LinearInterpolant;

// Checks the linear interpolant against ALGLIB's linear spline at many query points. Values are
// compared by their raw bytes, so +0 against −0, or two NaNs with different bits, count as a
// mismatch. AlglibLinear builds the reference spline. QueriesFor picks points at the knots, at the
// edges of each segment, inside, and beyond both ends. ExpectSameAsAlglib then evaluates both
// splines at each point. The tests cover random knots at several scales, shuffled and reversed
// knots, repeated knots, knots too close for ALGLIB's builder, and fewer than two knots.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Copies both vectors into ALGLIB arrays and passes x.size() as the point count. The too-close
// test expects this builder to throw alglib::ap_error.
alglib::spline1dinterpolant AlglibLinear(const std::vector<double>& x, const std::vector<double>& y) {
    alglib::real_1d_array ax, ay;
    ax.setcontent(static_cast<alglib::ae_int_t>(x.size()), x.data());
    ay.setcontent(static_cast<alglib::ae_int_t>(y.size()), y.data());
    alglib::spline1dinterpolant spline;
    alglib::spline1dbuildlinear(ax, ay, static_cast<alglib::ae_int_t>(x.size()), spline);
    return spline;
}

// Knots, midpoints, random points inside and points beyond both ends.
std::vector<double> QueriesFor(std::vector<double> knots, std::mt19937_64& rng) {
    // The knots arrive by value and are sorted here. That makes front and back the two ends, and
    // it makes neighbours in the loop consecutive even when the caller's order is not.
    std::sort(knots.begin(), knots.end());
    const double lo = knots.front(), hi = knots.back(), span = hi - lo;
    std::vector<double> q = knots;
    for (size_t i = 1; i < knots.size(); ++i) {
        q.push_back(knots[i - 1] + (knots[i] - knots[i - 1]) / 2);
        // The double just below knot i and, on the next line, the double just above knot i−1.
        // These points test which segment a query lands in at the edges of each segment.
        q.push_back(std::nextafter(knots[i], lo));
        q.push_back(std::nextafter(knots[i - 1], hi));
    }
    std::uniform_real_distribution<double> inside(lo, hi);
    for (int k = 0; k < 50; ++k) q.push_back(inside(rng));
    // Each factor places one point below lo and one above hi. With lo = 0 and hi = 10, f = 3 gives
    // −30 and 40, and f = 1e6 reaches far out along the end segments.
    for (double f : {1e-9, 0.01, 0.5, 1.0, 3.0, 1e6}) {
        q.push_back(lo - f * span);
        q.push_back(hi + f * span);
    }
    // One ulp outside each end, where extrapolation first takes over from interpolation.
    q.push_back(std::nextafter(lo, -INFINITY));
    q.push_back(std::nextafter(hi, INFINITY));
    return q;
}

void ExpectSameAsAlglib(const LinearInterpolant& ours, const alglib::spline1dinterpolant& theirs,
                        const std::vector<double>& queries) {
    for (double q : queries) {
        const double a = ours.Calc(q);
        const double b = alglib::spline1dcalc(theirs, q);
        // hexfloat prints the exact bits of the query and of both results, so a one-ulp difference
        // shows up in the failure message.
        EXPECT_TRUE(SameBits(a, b)) << std::hexfloat << "at " << q << ": " << a << " vs " << b;
    }
}

// Five scales times five knot counts make 25 random builds. The scales range from tiny gaps to
// values near 1e8.
TEST(LinearInterpolantTest, MatchesAlglibBitForBitOnRandomKnots) {
    std::mt19937_64 rng(20240611);
    struct Scale {
        double origin, meanGap, valueSpread;
    };
    const Scale scales[] = {{0, 1, 1}, {-50, 0.013, 1000}, {1e6, 0.25, 1e-3}, {-1e-3, 1e-7, 5}, {3, 7.5, 1e8}};
    for (const Scale& s : scales) {
        for (size_t n : {2u, 3u, 5u, 17u, 200u}) {
            std::exponential_distribution<double> gap(1.0 / s.meanGap);
            std::normal_distribution<double> value(0, s.valueSpread);
            std::vector<double> x(n), y(n);
            double at = s.origin;
            for (size_t i = 0; i < n; ++i) {
                x[i] = at;
                y[i] = value(rng);
                // The added meanGap·1e-6 keeps every gap positive even if the exponential draw is
                // 0, so x stays strictly increasing and no knots merge.
                at += gap(rng) + s.meanGap * 1e-6;
            }
            // Only for n = 5, 17 and 200: knots 1 and 2 get the same value, giving one segment
            // with zero slope.
            if (n > 4) y[2] = y[1];  // a flat segment
            SCOPED_TRACE("n = " + std::to_string(n) + ", origin " + std::to_string(s.origin));
            LinearInterpolant ours;
            ours.Build(x, y);
            ASSERT_EQ(ours.KnotCount(), n);
            ExpectSameAsAlglib(ours, AlglibLinear(x, y), QueriesFor(x, rng));
        }
    }
}

// The positions are i·0.37 − 3 for i from 0 to 39, so they run from −3 to 11.43. Ours is built
// from a shuffled copy, while the reference uses the sorted knots.
TEST(LinearInterpolantTest, KnotsInAnyOrderGiveTheSameValues) {
    std::mt19937_64 rng(7);
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(i * 0.37 - 3);
        y.push_back(std::sin(i * 1.3) * 10);
    }
    std::vector<size_t> order(x.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<double> xs, ys;
    for (size_t k : order) {
        xs.push_back(x[k]);
        ys.push_back(y[k]);
    }
    LinearInterpolant ours;
    ours.Build(xs, ys);
    ExpectSameAsAlglib(ours, AlglibLinear(x, y), QueriesFor(x, rng));
    // Decreasing, as the positions of a decreasing target.
    const std::vector<double> xr(x.rbegin(), x.rend()), yr(y.rbegin(), y.rend());
    LinearInterpolant reversed;
    reversed.Build(xr, yr);
    // The decreasing knots are compared with an ALGLIB spline built from the shuffled knots. This
    // check therefore also relies on ALGLIB giving the same spline whatever the input order.
    ExpectSameAsAlglib(reversed, AlglibLinear(xs, ys), QueriesFor(x, rng));
}

TEST(LinearInterpolantTest, CoincidingKnotsAreTakenOnce) {
    std::mt19937_64 rng(3);
    struct Case {
        const char* name;
        std::vector<double> x, y;        // as given
        std::vector<double> xs, ys;      // the distinct knots they stand for
    };
    const Case cases[] = {
        {"last two equal", {0, 1, 2, 2}, {0, 1, 4, 4}, {0, 1, 2}, {0, 1, 4}},
        {"equal pair inside", {0, 1, 1, 3}, {0, 5, 5, 2}, {0, 1, 3}, {0, 5, 2}},
        {"unsorted with a repeat", {2, 0, 2, 1}, {4, 0, 4, 1}, {0, 1, 2}, {0, 1, 4}},
        {"first two equal", {-1, -1, 4}, {3, 3, 8}, {-1, 4}, {3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinearInterpolant ours;
        ours.Build(c.x, c.y);
        EXPECT_EQ(ours.KnotCount(), c.xs.size());
        ExpectSameAsAlglib(ours, AlglibLinear(c.xs, c.ys), QueriesFor(c.xs, rng));
    }
}

TEST(LinearInterpolantTest, KnotsTooCloseForAlglibAreAccepted) {
    // almost is the largest double below 100, so the last segment is one ulp wide, about 1.42e-14.
    // Its slope is about 1/1.42e-14 ≈ 7e13, and Calc(100.5) ≈ 3 + 0.5·7e13 ≈ 3.5e13, which is
    // above 1e12.
    const double almost = std::nextafter(100.0, 0.0);
    const std::vector<double> x = {0, 50, almost, 100};
    const std::vector<double> y = {0, 1, 2, 3};
    // The library's builder refuses these knots; ours must not.
    EXPECT_THROW(AlglibLinear(x, y), alglib::ap_error);

    LinearInterpolant ours;
    ours.Build(x, y);
    EXPECT_EQ(ours.KnotCount(), 4u);
    EXPECT_EQ(ours.Calc(0), 0.0);
    EXPECT_DOUBLE_EQ(ours.Calc(50), 1.0);
    // 75 lies in the segment from 50 to almost, which is about 50 wide, so the result is 1 + 25/50
    // ≈ 1.5.
    EXPECT_DOUBLE_EQ(ours.Calc(75), 1.5);
    EXPECT_DOUBLE_EQ(ours.Calc(almost), 2.0);
    EXPECT_EQ(ours.Calc(100), 3.0);
    // Extrapolating the first segment with slope 1/50 gives 0 + (−50)·0.02 = −1.
    EXPECT_DOUBLE_EQ(ours.Calc(-50), -1.0);
    // The steep last segment is extended beyond the end.
    EXPECT_GT(ours.Calc(100.5), 1e12);
}

// An interpolant with no knots gives NaN. With one knot it gives that knot's value at every query.
// A second Build discards the first knot set instead of adding to it.
TEST(LinearInterpolantTest, FewerThanTwoKnots) {
    LinearInterpolant none;
    EXPECT_TRUE(std::isnan(none.Calc(1)));
    LinearInterpolant one;
    const std::vector<double> x = {2}, y = {-4};
    one.Build(x, y);
    EXPECT_EQ(one.Calc(-10), -4);
    EXPECT_EQ(one.Calc(2), -4);
    // Rebuilding replaces the knots.
    const std::vector<double> x2 = {0, 1}, y2 = {0, 2};
    one.Build(x2, y2);
    EXPECT_EQ(one.KnotCount(), 2u);
    EXPECT_EQ(one.Calc(0.5), 1.0);
}

}  // namespace

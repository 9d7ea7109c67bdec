// Many additions of one term, settled without the loop, against the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "align/repeated_sum.h"

namespace lumbo {
namespace {

long double Loop(long double sum, long double term, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k) sum = sum + term;
    return sum;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Unit in the last place of a positive extended value.
long double Ulp(long double v) {
    int e;
    std::frexp(v, &e);
    return std::ldexp(1.0L, e - 64);
}

TEST(AddRepeatedly, MatchesTheLoopBitForBit) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int trial = 0; trial < 3000; ++trial) {
        long double sum = trial % 9 == 0 ? 0.0L : std::ldexp(static_cast<long double>(uniform(random)),
                                                             static_cast<int>(random() % 40) - 20);
        long double term = std::ldexp(static_cast<long double>(uniform(random)), static_cast<int>(random() % 70) - 45);
        const long double u = Ulp(sum == 0 ? 1.0L : sum);
        switch (trial % 6) {
            case 1: term = (static_cast<long double>(random() % 1000) + 0.5L) * u; break;  // exact ties
            case 2: term = static_cast<long double>(random() % 4) * u + u / 2; break;      // ties near one ulp
            case 3: term = u / 4; break;                                                  // rounds away to nothing
            case 4: term = static_cast<long double>(uniform(random)) * uniform(random); break;  // a squared mean
            default: break;
        }
        const uint64_t count = random() % (trial % 100 == 0 ? 400000 : 5000);
        EXPECT_TRUE(SameBits(AddRepeatedly(sum, term, count), Loop(sum, term, count)))
            << "sum " << static_cast<double>(sum) << " term " << static_cast<double>(term) << " count " << count;
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(AddRepeatedly, SpecialValuesAsTheLoopLeavesThem) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const struct {
        long double sum, term;
    } cases[] = {{0, 0}, {1.5L, 0}, {2, inf}, {inf, 1}, {1, nan}, {nan, 1}, {inf, -inf}, {-3, 0.25L}, {5, -0.5L},
                 {0x1p-16400L, 0x1p-16420L}};
    for (const auto& c : cases) {
        for (uint64_t count : {0u, 1u, 2u, 7u, 1000u}) {
            EXPECT_TRUE(SameBits(AddRepeatedly(c.sum, c.term, count), Loop(c.sum, c.term, count)))
                << static_cast<double>(c.sum) << " + " << static_cast<double>(c.term) << " x " << count;
        }
    }
}

// Counts as large as a window can be: the result does not depend on where
// the additions are split, as for the loop.
TEST(AddRepeatedly, HugeCountsSplitAnywhere) {
    const uint64_t count = 2147483646;
    for (long double term : {0.1L * 0.1L, 1.0L / 3, 0x1p-30L, 7.25L}) {
        const long double whole = AddRepeatedly(0.0L, term, count);
        EXPECT_TRUE(std::isfinite(whole));
        EXPECT_TRUE(SameBits(whole, AddRepeatedly(Loop(0.0L, term, 1000), term, count - 1000)));
        EXPECT_TRUE(SameBits(whole, AddRepeatedly(AddRepeatedly(0.0L, term, count / 3), term, count - count / 3)));
    }
}

}  // namespace
}  // namespace lumbo

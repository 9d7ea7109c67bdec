// Numbers written for the readers come back bit for bit.
#include "core/exact_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/numbers.h"

namespace lumbo {
namespace {

double ReadBack(const std::string& text) {
    const auto value = ParseDecimal(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? static_cast<double>(*value) : std::numeric_limits<double>::quiet_NaN();
}

TEST(ExactText, ShortFormsForPlainNumbers) {
    EXPECT_EQ(ExactText(0), "0");
    EXPECT_EQ(ExactText(12), "12");
    EXPECT_EQ(ExactText(-248.9), "-248.9");
    EXPECT_EQ(ExactText(0.1), "0.1");
    EXPECT_EQ(ExactText(1e-7), "1e-07");
    EXPECT_EQ(ExactText(2.5e20), "2.5e+20");
    // The shortest form, -1.706777165336792e-07, reads back one step off
    // through the extended format: 17 digits instead.
    EXPECT_EQ(ExactText(-1.7067771653367919e-07), "-1.7067771653367919e-07");
}

TEST(ExactText, EveryFiniteDoubleReadsBackAsItself) {
    // Random bit patterns cover every exponent; the extremes are added.
    std::mt19937_64 random(20261207);
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(ReadBack(ExactText(value)), value) << ExactText(value);
        ++checked;
    }
    EXPECT_GT(checked, 250000);
    for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                         std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 1.0 / 3,
                         123456.789, 5e-324}) {
        EXPECT_EQ(ReadBack(ExactText(value)), value) << ExactText(value);
    }
}

}  // namespace
}  // namespace lumbo

// Mouse positions rounded to what one pixel of a chart can tell.
#include "ui/chart_pick.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumbo {
namespace {

TEST(ChartPick, RoundsToTheDecimalStepOfOnePixel) {
    struct Case {
        double value, unitsPerPixel, rounded;
    };
    const Case cases[] = {
        {123.4567, 0.013, 123.46},  // steps of 0.01: the result is the double nearest 123.46
        {123.4567, 0.1, 123.5},
        {123.4567, 0.0999, 123.46},
        {-0.123456, 0.0004, -0.1235},
        {123457, 25, 123460},
        {4749.83, 1, 4750},
        {0.79, 0, 0.79},  // no resolution known: unchanged
        {NAN, 0.1, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const double rounded = RoundToPixel(c.value, c.unitsPerPixel);
        if (std::isnan(c.rounded)) {
            EXPECT_TRUE(std::isnan(rounded));
        } else {
            EXPECT_EQ(rounded, c.rounded);
        }
    }
}

}  // namespace
}  // namespace lumbo

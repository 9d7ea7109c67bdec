// The colour bars under the two colour maps.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <limits>

#include "ui/colour_bar.h"
#include "ui/colour_scale.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// The gradient gives a QRgb for v within r; turning it into a QColor lets the test compare
// channels.
QColor At(QCPColorGradient g, double v, const QCPRange& r) { return QColor::fromRgb(g.color(v, r)); }

TEST(ColourBar, ShowsTheScaleFromItsFirstToItsLastValue) {
    ColourScale scale;
    // The accumulated-cost scale for minAccumulated 0 and maxAccumulated 100.
    scale.Append(0, kBlue);
    scale.Append(10, kWhite);
    scale.Append(50, kRed);
    scale.Append(100, kYellow);
    QCPColorGradient gradient;
    QCPRange range;
    // The bar spans the scale's first to last value, 0 to 100.
    ASSERT_TRUE(ColourBarOf(scale, gradient, range));
    EXPECT_EQ(range, QCPRange(0, 100));
    for (double v : {0.0, 10.0, 30.0, 50.0, 75.0, 100.0}) {
        const Rgb want = scale.ColourAt(v);
        const QColor got = At(gradient, v, range);
        // A tolerance of 3 per channel leaves room for rounding in the gradient's colour lookup.
        EXPECT_NEAR(got.red(), want.r, 3) << v;
        EXPECT_NEAR(got.green(), want.g, 3) << v;
        EXPECT_NEAR(got.blue(), want.b, 3) << v;
    }

    ColourScale flat;  // every cost the same: one colour
    // Three stops all at 4: blue first, then two yellows; a bar is still made, its range holds 4,
    // and at 4 it shows blue, the earlier colour.
    for (int k = 0; k < 3; ++k) flat.Append(4, k == 0 ? kBlue : kYellow);
    ASSERT_TRUE(ColourBarOf(flat, gradient, range));
    EXPECT_TRUE(range.contains(4));
    EXPECT_EQ(At(gradient, 4, range), QColor(Qt::blue));

    ColourScale none;
    // A scale with no stops, or with only an infinite value, gives no bar.
    EXPECT_FALSE(ColourBarOf(none, gradient, range));
    ColourScale infinite;
    infinite.Append(std::numeric_limits<double>::infinity(), kBlue);
    EXPECT_FALSE(ColourBarOf(infinite, gradient, range));
}

TEST_F(Windows, ColourBarsAppearWithTheColourMapsAndFollowTheirScales) {
    const auto bars = [&](LumboChart* chart) {
        QList<QCPColorScale*> found;
        for (QCPLayoutElement* e : chart->plotLayout()->elements(true)) {
            if (auto* bar = qobject_cast<QCPColorScale*>(e)) found << bar;
        }
        return found;
    };
    LumboChart* costChart = Chart(ChartId::CostChart);
    LumboChart* accumulatedChart = Chart(ChartId::AccumulatedCostChart);
    // Each chart carries exactly one colour bar from the start, and before any run the cost
    // chart's bar stays hidden.
    ASSERT_EQ(bars(costChart).size(), 1);
    ASSERT_EQ(bars(accumulatedChart).size(), 1);
    costChart->replot();
    EXPECT_FALSE(bars(costChart)[0]->visible());

    LoadExample(0);
    Press("Run");
    costChart->replot();
    accumulatedChart->replot();
    QCPColorScale* cost = bars(costChart)[0];
    QCPColorScale* accumulated = bars(accumulatedChart)[0];
    EXPECT_TRUE(cost->visible());
    // After the run, each bar's data range is the state's minimum to maximum of its own cost.
    EXPECT_EQ(cost->dataRange(), QCPRange(static_cast<double>(state.minCost), static_cast<double>(state.maxCost)));
    EXPECT_EQ(accumulated->dataRange(),
              QCPRange(static_cast<double>(state.minAccumulated), static_cast<double>(state.maxAccumulated)));
    EXPECT_EQ(cost->axis()->label(), "Local cost");
    EXPECT_EQ(accumulated->axis()->label(), "Accumulated cost");
}

}  // namespace
}  // namespace lumbo

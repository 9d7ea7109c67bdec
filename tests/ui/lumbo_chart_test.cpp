// One chart's habits: zoom with the wheel, reset with a double-click, values
// that are not finite, an empty chart's range, the hover read-out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>

#include "align/cell_provider.h"
#include "ui/colour_scale.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/matrix_run.h"
#include "ui/status_line.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// Infinite y value, used with a NaN so that both kinds of non-finite input are checked as gaps.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A chart of 600 x 400 pixels with one series from (0, 0) to (10, 5).
class Chart : public ::testing::Test {
protected:
    // The widget is resized, shown and its pending events processed before any data is added, so
    // that Middle() and later pixel conversions use the laid-out axis rect.
    void SetUp() override {
        chart.resize(600, 400);
        chart.show();
        QApplication::processEvents();
        series = chart.AddLineSeries(QPen(Qt::black));
        // Eleven points, y = k / 2 for k = 0..10, so the y data spans 0..5; later tests use these
        // as bounds, for example marks above 5.0.
        for (int k = 0; k <= 10; ++k) chart.AddPoint(series, k, k / 2.0);
        // Refresh is called before replot so the axis ranges the tests read as their starting
        // state are already computed.
        chart.Refresh();
        chart.replot();
    }
    // Centre of the axis rect in widget coordinates, which is where the wheel, click and hover
    // events are sent.
    QPoint Middle() const { return chart.axisRect()->rect().center(); }
    // Sends one wheel notch up (angleDelta y = 120, no pixel delta) at the centre; the modifiers
    // choose which axis the chart zooms.
    void Wheel(Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(Middle(), chart.mapToGlobal(Middle()), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
    }

    LumboChart chart{"", "test", 100};
    // Set in SetUp; the tests pass it back to AddPoint and ClearSeries.
    QCPCurve* series = nullptr;
};

// A plain wheel narrows x only and Ctrl+wheel narrows y only; a double-click then restores both
// starting ranges and clears the zoom flag.
TEST_F(Chart, WheelZoomsAcrossCtrlWheelUpAndDownDoubleClickResets) {
    const QCPRange x0 = chart.xAxis->range(), y0 = chart.yAxis->range();
    Wheel(Qt::NoModifier);
    EXPECT_LT(chart.xAxis->range().size(), x0.size());
    EXPECT_EQ(chart.yAxis->range(), y0);

    // Kept so the Ctrl step can show that the x zoom from the first step is left alone.
    const QCPRange x1 = chart.xAxis->range();
    Wheel(Qt::ControlModifier);
    EXPECT_EQ(chart.xAxis->range(), x1);
    EXPECT_LT(chart.yAxis->range().size(), y0.size());
    EXPECT_TRUE(chart.UserZoomed());

    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, Middle());
    EXPECT_EQ(chart.xAxis->range(), x0);
    EXPECT_EQ(chart.yAxis->range(), y0);
    EXPECT_FALSE(chart.UserZoomed());
}

// Each pass calls ResetZoom first, so the second pass starts from the full range and not from the
// first pass's zoom.
TEST_F(Chart, AUserZoomSurvivesNewPointsOnlyWhereTheChartKeepsIt) {
    for (bool keeps : {false, true}) {
        SCOPED_TRACE(keeps);
        chart.SetKeepsUserZoom(keeps);
        chart.ResetZoom();
        const QCPRange whole = chart.xAxis->range();
        Wheel(Qt::NoModifier);
        const QCPRange zoomed = chart.xAxis->range();
        // whole.upper is at least 10, so a point at whole.upper + 5 lies outside the old range and
        // would widen an automatic x range.
        chart.AddPoint(series, whole.upper + 5, 1);
        chart.Refresh();
        // The zoomed range is kept only when SetKeepsUserZoom(true) was set; otherwise the refresh
        // replaces it.
        EXPECT_EQ(chart.xAxis->range() == zoomed, keeps);
        chart.ReleaseRange();  // a new data set
        chart.Refresh();
        // After ReleaseRange, both settings must grow the range to reach the new point.
        EXPECT_GT(chart.xAxis->range().upper, whole.upper);
    }
}

// Adds +inf at x = 11, NaN at x = 12 and a finite 4 at x = 13. Two values are counted as
// non-finite, and the y range still covers the finite 0..5 without growing far past it (upper
// below 6).
TEST_F(Chart, ValuesThatAreNotFiniteAreGapsMarkedAlongTheTop) {
    chart.AddPoint(series, 11, kInf);
    chart.AddPoint(series, 12, std::nan(""));
    chart.AddPoint(series, 13, 4);
    chart.Refresh();
    EXPECT_EQ(chart.NonFiniteCount(), 2);
    const QCPRange y = chart.yAxis->range();
    EXPECT_TRUE(std::isfinite(y.lower) && std::isfinite(y.upper));
    EXPECT_LE(y.lower, 0.0);
    EXPECT_GE(y.upper, 5.0);
    EXPECT_LT(y.upper, 6.0);
    // The gaps sit at their positions; the marks at the top of the range.
    EXPECT_TRUE(std::isnan(series->data()->at(11)->value));
    // The gap keeps its x position; only its value is NaN.
    EXPECT_EQ(series->data()->at(11)->key, 11.0);
    // One mark for each non-finite value, placed at its x and between the data maximum 5 and the
    // top of the y range.
    ASSERT_EQ(chart.NonFiniteMarks()->dataCount(), 2);
    EXPECT_EQ(chart.NonFiniteMarks()->data()->at(0)->key, 11.0);
    EXPECT_GT(chart.NonFiniteMarks()->data()->at(0)->value, 5.0);
    EXPECT_LE(chart.NonFiniteMarks()->data()->at(0)->value, y.upper);

    // Clearing the series also removes its marks and resets the count.
    chart.ClearSeries(series);
    chart.Refresh();
    EXPECT_EQ(chart.NonFiniteCount(), 0);
    EXPECT_EQ(chart.NonFiniteMarks()->dataCount(), 0);
}

// An empty chart with no source falls back to 0..1 on both axes, not the range of the cleared
// data.
TEST_F(Chart, AnEmptyChartShowsItsSourcesSpanOrNothingOfTheOld) {
    LumboChart above("", "above", 100);
    QCPCurve* line = above.AddLineSeries(QPen(Qt::black));
    chart.ClearSeries(series);
    chart.Refresh();
    EXPECT_EQ(chart.xAxis->range(), QCPRange(0, 1));
    EXPECT_EQ(chart.yAxis->range(), QCPRange(0, 1));

    // From here on the empty chart takes its x range from the source chart: first the source's
    // automatic range, then a range fixed on the source.
    chart.SetEmptyRangeSource(&above);
    above.AddPoint(line, 100, 1);
    above.AddPoint(line, 200, 2);
    above.Refresh();
    chart.Refresh();
    EXPECT_EQ(chart.xAxis->range(), above.xAxis->range());
    above.FixRange(120, 130);
    chart.Refresh();
    EXPECT_EQ(chart.xAxis->range(), QCPRange(120, 130));
    chart.FixRange(5, 6);  // its own rule comes first
    chart.Refresh();
    EXPECT_EQ(chart.xAxis->range(), QCPRange(5, 6));
}

// The hover read-out is sent through the HoverText signal as the text built by the SetReadout
// callback; a Leave event sends an empty string.
TEST_F(Chart, TheMouseReadsOutThePositionUnderIt) {
    QString text;
    QObject::connect(&chart, &LumboChart::HoverText, [&](const QString& t) { text = t; });
    chart.SetReadout([](double x, double y) { return QString("at %1, %2").arg(std::round(x)).arg(std::round(y)); });
    // The pixel of data point (4, 2) is truncated to whole pixels; rounding in the read-out
    // absorbs that sub-pixel error.
    const QPoint at(static_cast<int>(chart.xAxis->coordToPixel(4)), static_cast<int>(chart.yAxis->coordToPixel(2)));
    QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    EXPECT_EQ(text, "at 4, 2");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    EXPECT_EQ(text, "");
}

// In the full windows, a user's x zoom (angleDelta 240, two notches) on the time-model chart
// survives moving to the next sub-model and running it; only a double-click brings back the whole
// range.
TEST_F(Windows, MainChartsKeepTheUsersZoomAcrossSubModelsUntilReset) {
    LoadExample(0);
    main->resize(900, 700);
    main->show();
    QApplication::processEvents();
    LumboChart* chart = Chart(ChartId::TimeModelChart);
    const QCPRange whole = chart->xAxis->range();
    const QPoint middle = chart->axisRect()->rect().center();
    QWheelEvent wheel(middle, chart->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    const QCPRange zoomed = chart->xAxis->range();
    ASSERT_LT(zoomed.size(), whole.size());

    Press("Next>>");
    Press("Run");
    EXPECT_EQ(chart->xAxis->range(), zoomed);
    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(chart->xAxis->range(), whole);
}

TEST_F(Windows, HoverOverAChartReadsOutPositionAndValueInTheStatusBar) {
    LoadExample(0);
    ShowPage(1);
    main->show();
    plots->show();
    Press("Run");
    QApplication::processEvents();

    LumboChart* data = Chart(ChartId::DataChart);
    const QPoint atData = data->axisRect()->rect().center();
    QMouseEvent move(QEvent::MouseMove, atData, data->mapToGlobal(atData), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(data, &move);
    EXPECT_EQ(plots->Status().Readout(), "Data: depth " + ReadoutNumber(data->xAxis->pixelToCoord(atData.x())) +
                                             " m, value " + ReadoutNumber(data->yAxis->pixelToCoord(atData.y())));

    // On a colour map: the sample under the mouse, its time and depth, and the
    // value the map's own handler gives there.
    LumboChart* cost = Chart(ChartId::CostChart);
    const QPoint atCost = cost->axisRect()->rect().center();
    QMouseEvent over(QEvent::MouseMove, atCost, cost->mapToGlobal(atCost), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cost, &over);
    const double x = cost->xAxis->pixelToCoord(atCost.x()), y = cost->yAxis->pixelToCoord(atCost.y());
    // Adding 0.5 before truncating rounds a non-negative coordinate to the nearest sample index,
    // for example x = 12.6 gives 13.1 and then index 13.
    const int i = static_cast<int>(x + 0.5), j = static_cast<int>(y + 0.5);
    const QString text = main->Status().Readout();
    EXPECT_TRUE(text.startsWith(QString("Cost matrix: target sample %1 (%2 ka), data sample %3 (%4 m), local cost ")
                                    .arg(i)
                                    .arg(ReadoutNumber(state.targetGridTimes[i]))
                                    .arg(j)
                                    .arg(ReadoutNumber(state.gridDepths[j]))))
        << text.toStdString();
    // The expected value is read from the cost matrix at the same coordinates; an infinite cell
    // must be shown as "+inf (not allowed)" and not as a number.
    const double value = MatrixCellAt(state.cost, state.targetGridCount, state.gridCount, x, y);
    EXPECT_TRUE(text.endsWith(std::isinf(value) ? QString("+inf (not allowed)") : ReadoutNumber(value)))
        << text.toStdString();
}

}  // namespace
}  // namespace lumbo

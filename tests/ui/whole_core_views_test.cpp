// The whole record's views: the "Whole core" window, "Zoom to record" on the
// time-model chart, and the cursors linked between depth and age.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <cmath>
#include <limits>
#include <set>

#include "support/temp_dir.h"
#include "ui/help_dialogs.h"
#include "ui/linked_cursors.h"
#include "ui/posterior_dialog.h"
#include "ui/posterior_overlay.h"
#include "ui/posterior_tools.h"
#include "ui/quality_tools.h"
#include "ui/time_model_panel.h"
#include "ui/whole_core_charts.h"
#include "ui/whole_core_window.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// The finite points of a curve as (x, y).
std::vector<std::pair<double, double>> Points(const QCPCurve* curve) {
    std::vector<std::pair<double, double>> points;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
        if (std::isfinite(it->key)) points.emplace_back(it->key, it->value);
    }
    return points;
}

// Sub-models whose depth span holds points of the curve.
std::set<int> SubModelsDrawn(const QCPCurve* curve, const WorkingState& state) {
    std::set<int> found;
    for (const auto& [depth, age] : Points(curve)) {
        for (int k = 1; k < state.tiePointCount; ++k) {
            if (state.tieDepths[k - 1] < depth && depth < state.tieDepths[k]) found.insert(k);
        }
    }
    return found;
}

// Steps: every two points in turn share their rate (both not finite, at a hiatus).
void ExpectSteps(const QCPCurve* curve) {
    const auto points = Points(curve);
    ASSERT_GE(points.size(), 4u);
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
        const double a = points[k].second, b = points[k + 1].second;
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "step " << k / 2 << ": " << a << ", " << b;
        EXPECT_LE(points[k].first, points[k + 1].first) << "step " << k / 2;
    }
}

TEST_F(Windows, WholeCoreWindowFollowsTheRunsOverTheWholeRecord) {
    LoadExample(0);
    Trigger("View", "Whole core");
    WholeCoreWindow& window = main->WholeCore();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Lumbo: Whole core");
    WholeCoreCharts& charts = window.Charts();
    // Before any run: the tie points alone, labelled with their numbers (22,
    // 1.76 m above the last, would print over 23 and is left out).
    EXPECT_EQ(charts.TiePointCurve()->dataCount(), state.tiePointCount);
    ASSERT_EQ(static_cast<int>(charts.TiePointLabels().size()), state.tiePointCount - 1);
    EXPECT_EQ(charts.TiePointLabels().front()->text(), "1");
    EXPECT_EQ(charts.TiePointLabels().back()->text(), QString::number(state.tiePointCount));
    EXPECT_EQ(charts.AlignedCurve()->dataCount(), 0);
    EXPECT_TRUE(window.Summary().startsWith("No sub-model of 22 aligned yet")) << window.Summary().toStdString();

    // One run: sub-model 1 alone.
    Press("Run");
    EXPECT_EQ(SubModelsDrawn(charts.AlignedCurve(), state), (std::set<int>{1}));
    EXPECT_TRUE(window.Summary().startsWith("Aligned sub-models: 1 of 22")) << window.Summary().toStdString();

    // Every sub-model, after moving through them.
    Trigger("Alignment", "Align all sub-models");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(SubModelsDrawn(charts.AlignedCurve(), state).size(), 22u);
    EXPECT_EQ(SubModelsDrawn(charts.DifferenceCurve(), state).size(), 22u);
    EXPECT_TRUE(window.Summary().startsWith("Aligned sub-models: 22 of 22")) << window.Summary().toStdString();
    ExpectSteps(charts.RateByDepthCurve());
    ExpectSteps(charts.RateByAgeCurve());
    // The rate across the record, not one sub-model: its steps span the data.
    const auto byDepth = Points(charts.RateByDepthCurve());
    EXPECT_LT(byDepth.front().first, state.tieDepths[1]);
    EXPECT_GT(byDepth.back().first, state.tieDepths[state.tiePointCount - 2]);
    // Rates as the plots window has them (depth per unit of time), over bins
    // of a readable width: the depth a bin covers over the time it takes.
    const WholeCoreModel model = BuildWholeCoreModel(state);
    const std::vector<RateStep> bins = BinRateSteps(model.rateByDepth, true, kRateBins);
    ASSERT_LT(bins.size(), model.rateByDepth.size());
    EXPECT_DOUBLE_EQ(byDepth.front().second, bins.front().rate);
    EXPECT_DOUBLE_EQ(byDepth.back().second, bins.back().rate);
    EXPECT_EQ(charts.RateByDepthChart()->yAxis->label(), "Sed. rate (m/ka)");
}

TEST_F(Windows, WholeCoreIsInTheShortcutsFitsASmallScreenAndIsSavedWithTheCharts) {
    const QList<QAction*> keys = main->Actions().WithShortcuts();
    const QString help = ShortcutsHtml(keys);
    for (const char* expected : {"Whole core", "Ctrl+Shift+W", "Zoom to record", "Ctrl+0"}) {
        EXPECT_TRUE(help.contains(expected)) << expected;
    }
    // No two actions share a key.
    std::set<QString> seen;
    for (QAction* a : keys) {
        for (const QKeySequence& k : a->shortcuts()) EXPECT_TRUE(seen.insert(k.toString()).second) << k.toString().toStdString();
    }

    // On a 1366 x 768 screen, at the right and top, within the screen.
    const QRect screen(0, 0, 1366, 768);
    const QMargins frame(4, 30, 4, 4);
    for (const QSize wanted : {QSize(900, 700), QSize(1600, 1000)}) {
        const QRect placed = WholeCorePlacement(wanted, screen, frame);
        EXPECT_TRUE(screen.contains(placed.marginsAdded(frame))) << wanted.width();
        EXPECT_EQ(placed.right() + frame.right(), screen.right());
        EXPECT_LE(placed.width(), wanted.width());
    }
    EXPECT_EQ(WholeCorePlacement(QSize(900, 700), screen, frame).size(), QSize(900, 700));
    // The main window, at the left, stays in view beside it.
    EXPECT_GT(WholeCorePlacement(QSize(900, 700), screen, frame).left(), 400);

    testing::TempDir dir;
    LoadExample(0);
    Press("Run");
    const QString folder = QString::fromStdString(dir.Path());
    main->Guarded([&] { main->Project().SaveAllCharts(folder, true); });
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    QImage figure(QDir(folder).filePath("whole_core.png"));
    ASSERT_FALSE(figure.isNull());
    EXPECT_GT(figure.width(), figure.height());  // two panels across, two down
    EXPECT_GT(figure.height(), 1000);
    // Written through a partial file that is gone.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        EXPECT_FALSE(name.contains("partial")) << name.toStdString();
    }
}

TEST(WholeCoreCharts, DrawsABandGivenInGrey) {
    WholeCoreCharts charts;
    LumboChart elsewhere("", "", 100);
    auto* lower = new QCPGraph(elsewhere.xAxis, elsewhere.yAxis);
    auto* upper = new QCPGraph(elsewhere.xAxis, elsewhere.yAxis);
    lower->setData({0, 1, 2}, {0, 9, 19});
    upper->setData({0, 1, 2}, {2, 12, 21});
    upper->setName("Sensitivity to settings (12 settings)");
    WholeCoreModel model;
    model.tiePoints = {{1, 0, 1}, {2, 2, 20}};
    auto* empty = new QCPGraph(elsewhere.xAxis, elsewhere.yAxis);
    charts.Show(model, {{lower, upper}, {empty, empty}});
    ASSERT_EQ(charts.Bands().size(), 2u);
    EXPECT_EQ(charts.Bands()[0].first->dataCount(), 3);
    EXPECT_EQ(charts.Bands()[0].second->data()->at(1)->value, 12);
    EXPECT_EQ(charts.Bands()[0].second->brush().color().saturation(), 0);  // grey
    EXPECT_EQ(charts.Bands()[1].second->dataCount(), 0);
    // Again on "Aligned minus linear age", less the tie points' linear age
    // (10.5 at depth 1).
    ASSERT_EQ(charts.DifferenceBands().size(), 2u);
    ASSERT_EQ(charts.DifferenceBands()[0].second->dataCount(), 3);
    EXPECT_DOUBLE_EQ(charts.DifferenceBands()[0].second->data()->at(1)->value, 1.5);
    EXPECT_DOUBLE_EQ(charts.DifferenceBands()[0].first->data()->at(1)->value, -1.5);
    EXPECT_EQ(charts.DifferenceBands()[1].second->dataCount(), 0);
    EXPECT_TRUE(charts.AgeDepthChart()->yAxis->range().contains(21));
    // Gone once the band is.
    charts.Show(model, {});
    EXPECT_EQ(charts.Bands()[0].second->dataCount(), 0);
    EXPECT_EQ(charts.DifferenceBands()[0].second->dataCount(), 0);
}

// The rate over equal bins: the depth a bin's steps cover over the time they
// take, whether the steps run along depth or along age.
TEST(WholeCoreCharts, RatesAreBinnedToAReadableWidth) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<RateStep> alternating = {{0, 1, 1, false}, {1, 2, 3, true}, {2, 3, 1, true}, {3, 4, 3, true}};
    struct Case {
        const char* what;
        std::vector<RateStep> steps;
        bool byDepth;
        int bins;
        std::vector<double> rates;
    };
    const std::vector<Case> cases = {
        {"along depth: 2 m in 4/3 ka", alternating, true, 2, {1.5, 1.5}},
        {"along age: 4 m in 2 ka", alternating, false, 2, {2, 2}},
        {"no more steps than bins: as they are", alternating, true, 4, {1, 3, 1, 3}},
        {"a bin with a hiatus alone is infinite",
         {{0, 0.5, 1, false}, {0.5, 1, 1, true}, {1, 1.5, 1, true}, {1.5, 2, 1, true}, {2, 2.5, inf, true},
          {2.5, 3, inf, true}, {3, 3.5, 1, true}, {3.5, 4, 1, true}},
         true, 4, {1, 1, inf, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RateStep> bins = BinRateSteps(c.steps, c.byDepth, c.bins);
        ASSERT_EQ(bins.size(), c.rates.size());
        for (size_t k = 0; k < bins.size(); ++k) EXPECT_DOUBLE_EQ(bins[k].rate, c.rates[k]) << k;
    }
    // A stretch no step reaches is a gap, not a bin.
    const std::vector<RateStep> apart = {{0, 1, 1, false}, {1, 2, 1, true}, {8, 9, 2, false}, {9, 10, 2, true}};
    const std::vector<RateStep> bins = BinRateSteps(apart, true, 3);
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_FALSE(bins[1].joinsPrevious);
}

// Dozens of close tie points: numbers that would print over each other are
// thinned, the first and the last always shown.
TEST(WholeCoreCharts, TiePointNumbersThatWouldOverlapAreThinned) {
    WholeCoreCharts charts;
    WholeCoreModel model;
    for (int k = 1; k <= 41; ++k) model.tiePoints.push_back({k, 154 + 0.48 * (k - 1), 5000.0 + 22 * k});
    charts.Show(model, {});
    const auto& labels = charts.TiePointLabels();
    ASSERT_GT(labels.size(), 10u);
    ASSERT_LT(labels.size(), 41u);
    EXPECT_EQ(labels.front()->text(), "1");
    EXPECT_EQ(labels.back()->text(), "41");
    const double span = 0.48 * 40;
    for (size_t k = 1; k < labels.size(); ++k) {
        EXPECT_GE(labels[k]->position->key() - labels[k - 1]->position->key(), span / 40 - 1e-9) << k;
    }
}

TEST_F(Windows, WholeCoreShowsThePosteriorBandWhileTheTimeModelChartDoes) {
    LoadExample(0);
    Press("Run");
    Trigger("View", "Whole core");
    Press("Posterior...");
    PosteriorDialog* dialog = main->Quality().Posterior().LastDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->Samples->setText("200");
    dialog->Seed->setText("7");
    dialog->Paths->setText("5");
    dialog->RunButton->click();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Running(); }, 120000));
    QApplication::processEvents();
    ASSERT_TRUE(dialog->HasResult());
    const PosteriorAgeOverlay& posterior = main->Quality().Posterior().AgeOverlay();
    ASSERT_TRUE(posterior.Shown());
    const auto& bands = main->WholeCore().Charts().Bands();
    ASSERT_EQ(bands.size(), 2u);  // the sweep's (none yet) and the posterior's
    EXPECT_EQ(bands[0].second->dataCount(), 0);
    ASSERT_EQ(bands[1].second->dataCount(), posterior.Upper->dataCount());
    EXPECT_EQ(bands[1].first->data()->at(3)->value, posterior.Lower->data()->at(3)->value);
    EXPECT_EQ(bands[1].second->brush().color().saturation(), 0);  // grey
    // On "Aligned minus linear age" as well, where its width reads at a glance.
    const auto& differences = main->WholeCore().Charts().DifferenceBands();
    ASSERT_EQ(differences.size(), 2u);
    ASSERT_EQ(differences[1].second->dataCount(), posterior.Upper->dataCount());
    EXPECT_NEAR(differences[1].second->data()->at(3)->value - differences[1].first->data()->at(3)->value,
                posterior.Upper->data()->at(3)->value - posterior.Lower->data()->at(3)->value, 1e-6);
    dialog->close();

    // Other data values: the posterior goes from both charts.
    ShowPage(0);
    Press("Invert");
    EXPECT_FALSE(posterior.Shown());
    EXPECT_EQ(bands[1].second->dataCount(), 0);
    EXPECT_EQ(differences[1].second->dataCount(), 0);
}

TEST_F(Windows, ZoomToRecordShowsTheRecordNotTheWholeTarget) {
    LoadExample(1);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    Press("Show Full Extent");
    const QCPRange target = Chart(ChartId::DataTargetChart)->xAxis->range();
    EXPECT_EQ(target.lower, state.targetTimes.front());  // as ever
    EXPECT_EQ(target.upper, state.targetTimes.back());

    Press("Zoom to record");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    LumboChart* timeModel = Chart(ChartId::TimeModelChart);
    const QCPRange ages = timeModel->yAxis->range();
    const QCPRange depths = timeModel->xAxis->range();
    EXPECT_LT(ages.size(), target.size() / 10);
    EXPECT_LT(depths.lower, state.dataDepths.front());
    EXPECT_GT(depths.upper, state.dataDepths.back());
    int inside = 0;
    for (int k = 0; k < state.tiePointCount; ++k) {
        if (state.tieDepths[k] < state.dataDepths.front() || state.tieDepths[k] > state.dataDepths.back()) continue;
        EXPECT_TRUE(ages.contains(state.tieTimes[k])) << "tie point " << k + 1;
        ++inside;
    }
    EXPECT_GE(inside, 2);
    // Every sample's age, with a margin of a few per cent only.
    for (int r = 0; r < state.dataCount; ++r) EXPECT_TRUE(ages.contains(state.result[r][1])) << r;
    EXPECT_LT(ages.size(), 1.2 * (state.result[state.dataCount - 1][1] - state.result[0][1]));
    // The plots follow: the record's ages on the time axis.
    EXPECT_EQ(Chart(ChartId::DataTargetChart)->xAxis->range(), ages);

    // The zoom stays through later commands, the chart's own range comes back
    // with a double-click's reset.
    main->AfterCommand();
    EXPECT_EQ(timeModel->yAxis->range(), ages);
    timeModel->ResetZoom();
    EXPECT_NE(timeModel->yAxis->range(), ages);

    // The menu item and Show Full Extent as before.
    Trigger("Alignment", "Zoom to record");
    EXPECT_EQ(timeModel->yAxis->range(), ages);
    EXPECT_EQ(main->TimeModel().ZoomToRecordAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    Press("Show Full Extent");
    EXPECT_EQ(Chart(ChartId::DataTargetChart)->FixedRange(), target);
}

TEST_F(Windows, ZoomToRecordWantsEverythingLoaded) {
    Press("Zoom to record");
    EXPECT_EQ(messages, QStringList{"Import Data, Target and Time Model first!"});
}

// The age at a depth through the result rows, as a reader of the result file
// would take it.
double ResultAge(const WorkingState& state, double depth) {
    for (int r = 1; r < state.dataCount; ++r) {
        const double d0 = state.result[r - 1][0], d1 = state.result[r][0];
        if (d0 <= depth && depth <= d1) {
            return state.result[r - 1][1] + (depth - d0) / (d1 - d0) * (state.result[r][1] - state.result[r - 1][1]);
        }
    }
    return NAN;
}

TEST_F(Windows, HoverLinksDepthAndAgeBetweenTheCharts) {
    LoadExample(0);
    Press("Run");
    auto* cursors = main->findChild<LinkedCursors*>("LinkedCursors");
    ASSERT_NE(cursors, nullptr);
    plots->resize(1000, 600);
    QApplication::processEvents();
    LumboChart* data = plots->DataChart();
    data->replot(QCustomPlot::rpImmediateRefresh);

    // The mouse over "Data" in sub-model 1, where the run has moved the ages.
    int row = -1;
    for (int r = 0; r < state.dataCount && row < 0; ++r) {
        const double d = state.result[r][0];
        if (d > state.tieDepths[0] && d < state.tieDepths[1] && r > 5 &&
            state.result[r][1] != state.depthInterpolant.Calc(d)) {
            row = r;
        }
    }
    ASSERT_GE(row, 0);
    const double depth = state.result[row][0];
    const QPointF at(data->xAxis->coordToPixel(depth), data->axisRect()->center().y());
    QMouseEvent move(QEvent::MouseMove, at, data->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(data, &move);
    const double hovered = data->xAxis->pixelToCoord(at.x());
    ASSERT_TRUE(std::isfinite(cursors->MarkedAge()));
    EXPECT_NEAR(cursors->MarkedAge(), ResultAge(state, hovered), 1e-9 * std::fabs(ResultAge(state, hovered)) + 1e-12);
    EXPECT_TRUE(cursors->AgeLine()->visible());
    EXPECT_EQ(cursors->AgeLine()->point1->coords().x(), cursors->MarkedAge());
    EXPECT_TRUE(cursors->TimeModelMark()->visible());
    EXPECT_EQ(cursors->TimeModelMark()->position->coords(), QPointF(hovered, cursors->MarkedAge()));

    // At a sample's own depth, its aligned age exactly, not the linear one.
    cursors->HoverDepth(depth);
    EXPECT_EQ(cursors->MarkedAge(), state.result[row][1]);
    EXPECT_NE(cursors->MarkedAge(), state.depthInterpolant.Calc(depth));

    // Leaving the chart takes the marks away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(data, &leave);
    EXPECT_TRUE(std::isnan(cursors->MarkedAge()));
    EXPECT_FALSE(cursors->AgeLine()->visible());
    EXPECT_FALSE(cursors->TimeModelMark()->visible());

    // An age on "Data and Target": the depth that sits at it on "Data".
    cursors->HoverAge(state.result[row][1]);
    const std::vector<double> depths = cursors->MarkedDepths();
    ASSERT_FALSE(depths.empty());
    EXPECT_TRUE(std::find(depths.begin(), depths.end(), depth) != depths.end());
    LumboChart* dataTarget = plots->DataTargetChart();
    dataTarget->replot(QCustomPlot::rpImmediateRefresh);
    const QPointF outside(2, 2);  // over the chart, not its plot
    QMouseEvent away(QEvent::MouseMove, outside, dataTarget->mapToGlobal(outside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(dataTarget, &away);
    EXPECT_TRUE(cursors->MarkedDepths().empty());
}

}  // namespace
}  // namespace lumbo

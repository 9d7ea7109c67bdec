// What a user tripped on in the windows: a time model whose ages go
// backwards, the warping path over the colour scale, what the status bar
// says after loads and sweeps, and the room the windows leave each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <fstream>

#include "support/temp_dir.h"
#include "ui/cased_curve.h"
#include "ui/quality_tools.h"
#include "ui/sweep_dialog.h"
#include "ui/time_model_panel.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Loaded as it is, said at once (status bar, beside the time model), and
// first in the advice of the run it makes impossible.
TEST_F(Windows, ATimeModelWhoseAgesDecreaseIsNamedAtLoadAndFirstInTheAdvice) {
    LoadExample(0);
    EXPECT_EQ(main->TimeModel().AgeOrderWarning(), "");
    testing::TempDir dir;
    const std::string tmodel = dir.File("backwards.txt");
    WriteText(tmodel, "0.79 20\n20.1 498.8\n30.73 400\n40.57 999.8\n");
    nextFile = QString::fromStdString(tmodel);
    main->Guarded([&] { main->Loading().TimeModelClicked(); });
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(state.tieDepths.size(), 4u);  // the load is as it was
    const QString said = "The ages decrease between tie points 2 and 3 (age 498.8 at depth 20.1, age 400 at depth 30.73)";
    EXPECT_EQ(Status(), said);
    EXPECT_TRUE(main->TimeModel().AgeOrderWarning().startsWith(said)) << main->TimeModel().AgeOrderWarning().toStdString();

    QStringList advice;
    main->showMessage = [&](const QString& text) {
        messages << text;
        advice << main->MessageAdvice();
    };
    Press("Next>>");
    Press("Run");
    ASSERT_EQ(messages.size(), 1) << Messages();
    EXPECT_TRUE(messages[0].contains("Increase MaxV!")) << Messages();  // the refusal keeps its words
    ASSERT_EQ(advice.size(), 1);
    EXPECT_TRUE(advice[0].startsWith(said + "; ")) << advice[0].toStdString();

    // Mended: the warning goes.
    WriteText(tmodel, "0.79 20\n20.1 498.8\n30.73 750.1\n40.57 999.8\n");
    main->Guarded([&] { main->Loading().TimeModelClicked(); });
    EXPECT_EQ(main->TimeModel().AgeOrderWarning(), "");
    EXPECT_TRUE(Status().startsWith("Time model loaded: backwards.txt (4 tie points)")) << Status().toStdString();
}

TEST_F(Windows, TheWarpingPathHasADarkCasingAndTheLegendsKeepOffTheData) {
    LoadExample(0);
    main->resize(1000, 760);
    main->show();
    ShowPage(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    QApplication::processEvents();
    for (ChartId id : {ChartId::CostChart, ChartId::AccumulatedCostChart}) {
        LumboChart* chart = Chart(id);
        QCPCurve* path = Series(id == ChartId::CostChart ? SeriesId::CostPath : SeriesId::AccumulatedCostPath);
        // The line stays white; under it a wider dark line with the same points.
        EXPECT_EQ(path->pen().color(), QColor(Qt::white));
        QCPCurve* casing = CasingOf(*chart, path);
        ASSERT_NE(casing, nullptr);
        EXPECT_GT(casing->pen().widthF(), path->pen().widthF());
        EXPECT_LT(casing->pen().color().lightness(), 60);
        EXPECT_EQ(casing->dataCount(), path->dataCount());
        EXPECT_GT(path->dataCount(), 0);
        // Drawn first, so under the line.
        ASSERT_EQ(casing->layer(), path->layer());
        const auto drawn = path->layer()->children();
        EXPECT_LT(drawn.indexOf(casing), drawn.indexOf(path));
    }
    for (ChartId id : {ChartId::CostChart, ChartId::AccumulatedCostChart, ChartId::TimeModelChart}) {
        LumboChart* chart = Chart(id);
        chart->replot(QCustomPlot::rpImmediateRefresh);
        ASSERT_TRUE(chart->legend->visible());
        EXPECT_FALSE(chart->legend->outerRect().intersects(chart->axisRect()->rect()))
            << static_cast<int>(id) << ": legend " << chart->legend->outerRect().top() << ".."
            << chart->legend->outerRect().bottom() << ", plot from " << chart->axisRect()->rect().top();
        // Every entry fits the legend's box.
        EXPECT_GE(chart->legend->outerRect().width(), chart->legend->minimumOuterSizeHint().width());
    }
}

TEST_F(Windows, TheStatusBarSaysWhatWasLastDoneAndTheReadoutLeavesTheMessageRoom) {
    main->resize(900, 700);
    main->show();
    LoadExample(0);
    EXPECT_TRUE(Status().startsWith("Time model loaded: tmodel_ex0.txt (23 tie points)")) << Status().toStdString();
    // A long read-out takes at most two fifths of the bar, its whole text in
    // the tool tip and in Readout().
    const QString longText = QString("Accumulated cost matrix: ") + QString("target sample 123456, ").repeated(8);
    main->Status().ShowReadout(longText);
    QApplication::processEvents();
    QLabel* readout = main->Status().ReadoutLabel();
    EXPECT_LE(readout->width(), main->Status().Bar()->width() * 2 / 5);
    EXPECT_EQ(main->Status().Readout(), longText);
    EXPECT_EQ(readout->toolTip(), longText);
    // On the bar's right, inside it, leaving the left three fifths to the message.
    EXPECT_LE(readout->geometry().right(), main->Status().Bar()->width());
    EXPECT_GE(readout->x(), main->Status().Bar()->width() * 3 / 5 - 40);  // the size grip and margins

    // A cancelled sweep says so, whatever an earlier sweep said.
    Press("Sweep...");
    SweepDialog* sweep = main->Quality().LastSweep();
    ASSERT_NE(sweep, nullptr);
    sweep->Grid->setText("band=default;window=1,5;method=euclide");
    sweep->RunButton->click();
    ASSERT_TRUE(QTest::qWaitFor([sweep] { return !sweep->Running(); }, 120000));
    QApplication::processEvents();
    ASSERT_TRUE(sweep->HasResult());
    EXPECT_TRUE(Status().startsWith("Sweep done")) << Status().toStdString();
    int reports = 0;
    QObject::connect(sweep->Progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && ++reports == 1) sweep->CancelButton->click();
    });
    sweep->RunButton->click();
    ASSERT_TRUE(QTest::qWaitFor([sweep] { return !sweep->Running(); }, 120000));
    QApplication::processEvents();
    EXPECT_TRUE(Status().startsWith("Sweep cancelled: ")) << Status().toStdString();
    sweep->CloseButton->click();
}

// The time-model column and its navigation stay in view however narrow the
// main window gets (in the "Tie points" mode its panel takes room too): the
// pages give way and scroll.
TEST_F(Windows, ANarrowMainWindowKeepsTheTimeModelColumnAndItsNavigationInView) {
    LoadExample(0);
    main->resize(700, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QApplication::processEvents();
    QWidget* panel = &main->TimeModel();
    const QRect inWindow(panel->mapTo(main.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(main->rect().contains(inWindow)) << inWindow.left() << ".." << inWindow.right() << " of "
                                                 << main->width();
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    for (const char* caption : {"Next>>", "Show Full Extent"}) {
        QAbstractButton* button = Button(caption);
        const QPoint at = button->mapTo(main.get(), QPoint(button->width() - 1, 0));
        EXPECT_TRUE(main->rect().contains(at)) << caption;
        EXPECT_TRUE(button->isVisible());
    }
    // Splitters let the user give the colour maps more room.
    EXPECT_NE(main->ColumnSplitter(), nullptr);
    EXPECT_NE(main->DtwSplitter(), nullptr);
    EXPECT_TRUE(main->DtwSplitter()->isCollapsible(0));
}

// Both windows open whole on the screen, a title bar's room left above
// each: the main window's status bar is not cut off at the bottom.
TEST_F(Windows, BothWindowsOpenWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int titleBar = 30, border = 4;
    for (QWidget* window : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(plots.get())}) {
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->objectName().toStdString();
        // With a title bar and borders around it (this platform draws none), still whole.
        EXPECT_LE(window->height() + titleBar + border, screen.height()) << window->objectName().toStdString();
    }
}

// At 1366x768 the plots window gets 480 pixels across: every chart still
// shows its time or depth scale with more than one number.
TEST_F(Windows, ANarrowPlotsWindowStillShowsEachScale) {
    LoadExample(1);
    plots->resize(480, 600);
    plots->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plots.get()));
    for (LumboChart* chart : {plots->DataChart(), plots->DataTargetChart()}) {
        chart->replot(QCustomPlot::rpImmediateRefresh);
        int shown = 0;
        for (double tick : chart->xAxis->tickVector()) shown += chart->xAxis->range().contains(tick) ? 1 : 0;
        EXPECT_GE(shown, 2) << chart->objectName().toStdString();
    }
}

}  // namespace
}  // namespace lumbo

// What a user tripped on in the main window and the plots window, each
// driven through the real widgets.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app/desktop/startup.h"
#include "core/matrix.h"
#include "support/temp_dir.h"
#include "ui/data_loading.h"
#include "ui/tie_point_editor.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// Every finite point of a series lies inside the chart's vertical range.
void ExpectFiniteValuesInView(LumboChart* chart, QCPCurve* series) {
    const QCPRange y = chart->yAxis->range();
    ASSERT_TRUE(std::isfinite(y.lower) && std::isfinite(y.upper));
    int finite = 0;
    for (auto it = series->data()->constBegin(); it != series->data()->constEnd(); ++it) {
        if (!std::isfinite(it->value) || !chart->xAxis->range().contains(it->key)) continue;
        ++finite;
        EXPECT_TRUE(y.contains(it->value)) << it->key << ", " << it->value << " outside " << y.lower << ".." << y.upper;
    }
    EXPECT_GT(finite, 0);
}

TEST_F(Windows, HiatusRatesLeaveTheWholeFiniteRateCurveInView) {
    LoadExample(1);
    Press("Run");  // without hiatuses: the chart's range of that run
    Check(Control::AllowHiatuses, true);
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    // Hiatuses give infinite rates: drawn as gaps and marked, not in the range.
    LumboChart* rate = Chart(ChartId::RateChart);
    EXPECT_GT(rate->NonFiniteCount(), 0);
    EXPECT_EQ(rate->NonFiniteMarks()->dataCount(), rate->NonFiniteCount());
    ExpectFiniteValuesInView(rate, Series(SeriesId::SedimentationRate));
}

TEST_F(Windows, OpeningAProjectShowsTheRateOfItsCurrentSubModel) {
    testing::TempDir dir;
    LoadExample(1);
    nextFile = QString::fromStdString(dir.File("ex1.lumbo"));
    Trigger("Project", "Save as...");

    LoadExample(0);
    Press("Next>>");
    Press("Run");  // the rate chart now spans Ex0's sub-model 2
    Trigger("Project", "Open");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    // Ex1's sub-model 1, not run: the tie points' rate over its ages, in view.
    QCPCurve* rate = Series(SeriesId::SedimentationRate);
    ASSERT_GT(rate->dataCount(), 0);
    const QCPRange range = Chart(ChartId::RateChart)->xAxis->range();
    for (auto it = rate->data()->constBegin(); it != rate->data()->constEnd(); ++it) {
        EXPECT_GE(it->key, state.tieTimes[0]);
        EXPECT_LT(it->key, state.tieTimes[1]);
        EXPECT_TRUE(range.contains(it->key)) << it->key;
    }
}

TEST_F(Windows, ANarrowMainWindowScrollsRatherThanCutNumbersShort) {
    LoadExample(0);
    main->show();
    for (int page : {0, 1}) {
        ShowPage(page);
        main->resize(300, 400);
        QApplication::processEvents();
        for (QLineEdit* edit : Page(page)->findChildren<QLineEdit*>()) {
            edit->setText("0.0076");
            // The text and the frame's margins fit.
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("0.0076") + 8)
                << edit->objectName().toStdString();
        }
    }
}

TEST_F(Windows, TheTwoWindowsOpenSideBySideAndLoadsKeepTheMainWindowInFront) {
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_FALSE(main->frameGeometry().intersects(plots->frameGeometry()));
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << main->frameGeometry().width();
    EXPECT_TRUE(screen.contains(plots->frameGeometry()));

    main->show();
    main->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main.get());
    LoadExample(0);
    Press("Run");
    QApplication::processEvents();
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

TEST_F(Windows, SelectorsShowWhatIsLoaded) {
    LoadExample(2);
    EXPECT_EQ(Selected("exampleSetBox"), "Ex2");
    EXPECT_EQ(Selected("solutionBox"), "La2011ecc");  // Ex2's own target

    Pick("solutionBox", 3);
    EXPECT_EQ(Selected("solutionBox"), "La2004pibar");
    LoadExample(0);  // replaces the target
    EXPECT_EQ(Selector("solutionBox")->currentIndex(), -1);
    EXPECT_EQ(Selector("solutionBox")->placeholderText(), "Select Laskar Solution");

    // A data file that is refused leaves Ex0's data loaded, and the selector says so.
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.Write("reversed.txt", "2 1\n1 2\n0 3\n"));
    Press("Data");
    ASSERT_EQ(messages, QStringList{"Wrong data sampling!"});
    EXPECT_EQ(Selected("exampleSetBox"), "Ex0");
    // One that loads replaces it.
    nextFile = QString::fromStdString(dir.Write("core.txt", "0 1\n1 3\n2 2\n"));
    Press("Data");
    EXPECT_EQ(Selector("exampleSetBox")->currentIndex(), -1);
}

TEST_F(Windows, AProjectOpensAtItsCurrentSubModelWithThatSubModelsSettings) {
    testing::TempDir dir;
    LoadExample(0);
    Press("Next>>");
    Press("Next>>");  // sub-model 3
    Type(Control::WindowLength, "5");
    Type(Control::Elasticity, "7");
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const SubModelSettings third = state.subModelSettings[2];
    const std::string project = dir.File("at3.lumbo");
    nextFile = QString::fromStdString(project);
    Trigger("Project", "Save as...");

    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"menu", [&] { Trigger("Project", "Open"); }},
        {"start-up", [&] { DispatchCommandLine(*main, *plots, {project}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LoadExample(1);  // something else in between
        c.open();
        ASSERT_TRUE(messages.isEmpty()) << Messages();
        EXPECT_EQ(Text(Control::SubModelNumber), "3");
        EXPECT_EQ(Text(Control::WindowLength), "5");
        EXPECT_EQ(Text(Control::Elasticity), "7");
        // The red tie points are the current pair.
        QCPCurve* red = Series(SeriesId::SubModelTiePoints);
        ASSERT_EQ(red->dataCount(), 2);
        EXPECT_EQ(red->data()->at(0)->key, state.tieDepths[2]);
        EXPECT_EQ(red->data()->at(1)->key, state.tieDepths[3]);
        // A run stores sub-model 3's own settings back into its record.
        Press("Run");
        EXPECT_EQ(state.subModelSettings[2], third);
    }
}

TEST_F(Windows, MatrixChartsSayWhatTheyShowAndLoseThePathWithTheirMatrices) {
    LumboChart* cost = Chart(ChartId::CostChart);
    MatrixColorMap* costMap = Map(ColorMapId::CostMap);
    LoadExample(0);
    Press("Run");
    EXPECT_EQ(cost->Caption(), "Sub-model 1 of 22, Ex0");
    EXPECT_EQ(Chart(ChartId::AccumulatedCostChart)->Caption(), "Sub-model 1 of 22, Ex0");
    LoadExample(1);  // the matrices stay, and still say whose they are
    EXPECT_TRUE(costMap->Active());
    EXPECT_EQ(cost->Caption(), "Sub-model 1 of 22, Ex0");

    Type(Control::MinRate, "1000");  // refused: maxRunLength 0
    Press("Run");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(costMap->Active());
    EXPECT_EQ(Series(SeriesId::CostPath)->dataCount(), 0);
    EXPECT_EQ(Series(SeriesId::AccumulatedCostPath)->dataCount(), 0);
    EXPECT_EQ(cost->Caption(), "");
    EXPECT_EQ(Status(), "Run refused");

    // A stopped run: no path either, and the status bar says where it stopped.
    LoadExample(0);
    Press("Run");
    ASSERT_GT(Series(SeriesId::CostPath)->dataCount(), 0);
    PaceRuns();
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (Progress()->value() >= 3) Start("Stop");
    });
    poll.start();
    Press("Run");
    poll.stop();
    EXPECT_EQ(Series(SeriesId::CostPath)->dataCount(), 0);
    EXPECT_EQ(Series(SeriesId::AccumulatedCostPath)->dataCount(), 0);
    EXPECT_EQ(cost->Caption(), "");
    EXPECT_TRUE(Status().startsWith("Stopped at target row ")) << Status().toStdString();
    EXPECT_TRUE(Status().contains(QString(" of %1").arg(state.targetGridCount)));
}

TEST_F(Windows, ErrorsAreShownAsErrorsAndSavesAreConfirmed) {
    main->showMessage = defaultShowMessage;
    std::vector<QMessageBox::Icon> icons;
    QStringList texts;
    // Reads and closes each box the program opens.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icons.push_back(box->icon());
            texts << box->text();
            box->accept();
        }
    });
    closer.start();
    Press("TimeModel");  // a refusal of the program's own
    LoadExample(0);
    Type(Control::DataInterval, "abc");
    Press("Next>>");  // an error that ends the command
    closer.stop();
    ASSERT_EQ(icons.size(), 2u) << texts.join("; ").toStdString();
    EXPECT_EQ(texts[0], "Import Data and Target first!");
    EXPECT_EQ(icons[0], QMessageBox::Warning);
    EXPECT_EQ(icons[1], QMessageBox::Critical);

    main->showMessage = [this](const QString& text) { messages << text; };
    Type(Control::DataInterval, "0.01");
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("ages.txt"));
    Press("SaveToFile");
    EXPECT_EQ(Status(), "Result saved to " + nextFile);
    nextFile = QString::fromStdString(dir.File("p.lumbo"));
    Trigger("Project", "Save as...");
    EXPECT_EQ(Status(), "Project saved to " + nextFile);
}

// Picks an entry of an open drop-down list with the mouse, as a user does.
void PickThroughList(QComboBox* box, int row) {
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isEnabled()) << box->objectName().toStdString() << "'s list is disabled";
    ASSERT_TRUE(list->model()->flags(list->model()->index(row, 0)) & Qt::ItemIsEnabled);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QApplication::processEvents();
}

TEST_F(Windows, DropDownListsOpenedBeforeARunStillWorkAfterIt) {
    LoadExample(0);
    main->show();
    // Each list looked at once before the run.
    for (int page : {1, 0}) {
        ShowPage(page);
        QComboBox* box = Selector(page == 1 ? "costMethodBox" : "exampleSetBox");
        box->showPopup();
        QApplication::processEvents();
        box->hidePopup();
    }
    ShowPage(1);
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();

    PickThroughList(Selector("costMethodBox"), 1);
    EXPECT_EQ(Text(Control::CostMethod), "Correlation");
    EXPECT_EQ(state.costMethod, 1);
    ShowPage(0);
    PickThroughList(Selector("exampleSetBox"), 1);
    EXPECT_EQ(Selected("exampleSetBox"), "Ex1");
    EXPECT_EQ(main->Loading().Sources().example, 1);
}

// After a tie-point edit or a move to another sub-model the maps keep
// showing the cells of the run their caption names, not that run's matrices
// read through the grid of the sub-model now current (which smeared the
// rows above its last data sample into stripes).
TEST_F(Windows, TheColourMapsShowTheCellsOfTheRunTheyName) {
    struct Case {
        const char* what;
        int runSubModel;  // from 1
        std::function<void()> after;
        const char* caption;
    };
    const Case cases[] = {
        {"a tie point added inside the run's sub-model", 11,
         [&] { main->TiePointMode().AddTiePoint(112.4, 2630); }, "Old sub-model 11 of 22, Ex0"},
        {"the next, shorter, sub-model shown", 10, [&] { Press("Next>>"); }, "Sub-model 10 of 22, Ex0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadExample(0);
        for (int k = 1; k < c.runSubModel; ++k) Press("Next>>");
        Press("Run");
        const Matrix cost = state.cost, d = state.accumulated;
        const int rows = cost.Rows(), columns = cost.Cols();
        c.after();
        ASSERT_TRUE(messages.isEmpty()) << Messages();
        ASSERT_LT(state.gridCount, columns);  // the grid now current is shorter than the run's
        EXPECT_EQ(Chart(ChartId::CostChart)->Caption(), c.caption);
        int wrong = 0;
        for (int j = 0; j < rows; j += 7) {
            for (int i = 0; i < columns; ++i) {
                wrong += Map(ColorMapId::CostMap)->ValueAt(j, i) != cost[j][i];
                wrong += Map(ColorMapId::AccumulatedCostMap)->ValueAt(j, i) != d[j][i];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace lumbo

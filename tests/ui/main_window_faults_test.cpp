// What a user tripped on in the main window and the plots window, each
// driven through the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "app/desktop/startup.h"
#include "support/temp_dir.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/qt_view.h"
#include "ui/status_line.h"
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
    Click(main->runButton);  // without hiatuses: the chart's range of that run
    main->hiatusesBox->setChecked(true);
    Click(main->runButton);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    // Hiatuses give infinite rates: drawn as gaps and marked, not in the range.
    EXPECT_GT(plots->rateChart->NonFiniteCount(), 0);
    EXPECT_EQ(plots->rateChart->NonFiniteMarks()->dataCount(), plots->rateChart->NonFiniteCount());
    ExpectFiniteValuesInView(plots->rateChart, plots->rateCurve);
}

TEST_F(Windows, OpeningAProjectGivesTheEmptyRateChartTheProjectsTimeAxis) {
    testing::TempDir dir;
    LoadExample(1);
    nextFile = QString::fromStdString(dir.File("ex1.lumbo"));
    main->saveProjectAction->trigger();

    LoadExample(0);
    Click(main->nextButton);
    Click(main->runButton);  // the rate chart now spans Ex0's sub-model 2
    main->openProjectAction->trigger();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(plots->rateCurve->dataCount(), 0);
    // The chart above it spans the opened target; the empty rate chart follows.
    const QCPRange rate = plots->rateChart->xAxis->range(), target = plots->dataTargetChart->xAxis->range();
    EXPECT_DOUBLE_EQ(rate.lower, target.lower);
    EXPECT_DOUBLE_EQ(rate.upper, target.upper);
    EXPECT_LE(rate.lower, state.targetTimes.front());
    EXPECT_GE(rate.upper, state.targetTimes.back());
}

TEST_F(Windows, ANarrowMainWindowScrollsRatherThanCutNumbersShort) {
    LoadExample(0);
    main->show();
    for (int page : {0, 1}) {
        main->pages->setCurrentIndex(page);
        main->resize(300, 400);
        QApplication::processEvents();
        for (QLineEdit* edit : main->pages->widget(page)->findChildren<QLineEdit*>()) {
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
    Click(main->runButton);
    QApplication::processEvents();
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

TEST_F(Windows, SelectorsShowWhatIsLoaded) {
    LoadExample(2);
    EXPECT_EQ(main->exampleSetBox->currentText(), "Ex2");
    EXPECT_EQ(main->solutionBox->currentText(), "La2011ecc");  // Ex2's own target

    main->solutionBox->setCurrentIndex(3);
    main->Guarded([&] { main->SolutionSelected(3); });
    EXPECT_EQ(main->solutionBox->currentText(), "La2004pibar");
    LoadExample(0);  // replaces the target
    EXPECT_EQ(main->solutionBox->currentIndex(), -1);
    EXPECT_EQ(main->solutionBox->placeholderText(), "Select Laskar Solution");

    // A data file that is refused leaves Ex0's data loaded, and the selector says so.
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.Write("reversed.txt", "2 1\n1 2\n0 3\n"));
    Click(main->dataButton);
    ASSERT_EQ(messages, QStringList{"Wrong data sampling!"});
    EXPECT_EQ(main->exampleSetBox->currentText(), "Ex0");
    // One that loads replaces it.
    nextFile = QString::fromStdString(dir.Write("core.txt", "0 1\n1 3\n2 2\n"));
    Click(main->dataButton);
    EXPECT_EQ(main->exampleSetBox->currentIndex(), -1);
}

TEST_F(Windows, AProjectOpensAtItsCurrentSubModelWithThatSubModelsSettings) {
    testing::TempDir dir;
    LoadExample(0);
    Click(main->nextButton);
    Click(main->nextButton);  // sub-model 3
    main->windowEdit->setText("5");
    main->elasticityEdit->setText("7");
    Click(main->runButton);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const SubModelSettings third = state.subModelSettings[2];
    const std::string project = dir.File("at3.lumbo");
    nextFile = QString::fromStdString(project);
    main->saveProjectAction->trigger();

    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"menu", [&] { main->openProjectAction->trigger(); }},
        {"start-up", [&] { DispatchCommandLine(*main, *plots, {project}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LoadExample(1);  // something else in between
        c.open();
        ASSERT_TRUE(messages.isEmpty()) << Messages();
        EXPECT_EQ(main->subModelLabel->text(), "3");
        EXPECT_EQ(main->windowEdit->text(), "5");
        EXPECT_EQ(main->elasticityEdit->text(), "7");
        // The red tie points are the current pair.
        ASSERT_EQ(main->tiePointCurve->dataCount(), 2);
        EXPECT_EQ(main->tiePointCurve->data()->at(0)->key, state.tieDepths[2]);
        EXPECT_EQ(main->tiePointCurve->data()->at(1)->key, state.tieDepths[3]);
        // A run stores sub-model 3's own settings back into its record.
        Click(main->runButton);
        EXPECT_EQ(state.subModelSettings[2], third);
    }
}

TEST_F(Windows, MatrixChartsSayWhatTheyShowAndLoseThePathWithTheirMatrices) {
    LoadExample(0);
    Click(main->runButton);
    EXPECT_EQ(main->costChart->Caption(), "Sub-model 1 of 22, Ex0");
    EXPECT_EQ(main->accumulatedCostChart->Caption(), "Sub-model 1 of 22, Ex0");
    LoadExample(1);  // the matrices stay, and still say whose they are
    EXPECT_TRUE(main->costMap->Active());
    EXPECT_EQ(main->costChart->Caption(), "Sub-model 1 of 22, Ex0");

    main->minRateEdit->setText("1000");  // refused: maxRunLength 0
    Click(main->runButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(main->costMap->Active());
    EXPECT_EQ(main->costPathCurve->dataCount(), 0);
    EXPECT_EQ(main->accumulatedPathCurve->dataCount(), 0);
    EXPECT_EQ(main->costChart->Caption(), "");
    EXPECT_EQ(main->Status().Message(), "Run refused");

    // A stopped run: no path either, and the status bar says where it stopped.
    LoadExample(0);
    Click(main->runButton);
    ASSERT_GT(main->costPathCurve->dataCount(), 0);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (main->progressBar->value() >= 3) main->stopButton->click();
    });
    poll.start();
    Click(main->runButton);
    poll.stop();
    EXPECT_EQ(main->costPathCurve->dataCount(), 0);
    EXPECT_EQ(main->accumulatedPathCurve->dataCount(), 0);
    EXPECT_EQ(main->costChart->Caption(), "");
    EXPECT_TRUE(main->Status().Message().startsWith("Stopped at target row ")) << main->Status().Message().toStdString();
    EXPECT_TRUE(main->Status().Message().contains(QString(" of %1").arg(state.targetGridCount)));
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
    Click(main->timeModelButton);  // a refusal of the program's own
    LoadExample(0);
    main->intervalEdit->setText("abc");
    Click(main->nextButton);  // an error that ends the command
    closer.stop();
    ASSERT_EQ(icons.size(), 2u) << texts.join("; ").toStdString();
    EXPECT_EQ(texts[0], "Import Data and Target first!");
    EXPECT_EQ(icons[0], QMessageBox::Warning);
    EXPECT_EQ(icons[1], QMessageBox::Critical);

    main->showMessage = [this](const QString& text) { messages << text; };
    main->intervalEdit->setText("0.01");
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("ages.txt"));
    Click(main->saveResultButton);
    EXPECT_EQ(main->Status().Message(), "Result saved to " + nextFile);
    nextFile = QString::fromStdString(dir.File("p.lumbo"));
    main->saveProjectAction->trigger();
    EXPECT_EQ(main->Status().Message(), "Project saved to " + nextFile);
}

}  // namespace
}  // namespace lumbo

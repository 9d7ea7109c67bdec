// The main window and the plots window driven through their commands.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "core/lumbo_version.h"
#include "core/numbers.h"
#include "core/working_state.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "ui/lumbo_chart.h"
#include "ui/main_actions.h"
#include "ui/main_window.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"
#include "ui/status_line.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

TEST_F(Windows, StartsWithTheDesignedControlsAndNothingLoaded) {
    // The caption is built from the one version CMake's project() sets.
    EXPECT_EQ(main->windowTitle(), QString("Lumbo, v ") + kLumboVersion);
    EXPECT_EQ(plots->windowTitle(), "Lumbo: Plots");
    EXPECT_EQ(main->minRateEdit->text(), "1");
    EXPECT_EQ(main->maxRateEdit->text(), "20");
    EXPECT_EQ(main->intervalEdit->text(), "0.01");
    EXPECT_EQ(main->windowEdit->text(), "1");
    EXPECT_EQ(main->elasticityEdit->text(), "100");
    EXPECT_EQ(main->filterLowEdit->text(), "0");
    EXPECT_EQ(main->filterHighEdit->text(), "0.5");
    EXPECT_EQ(main->filterRollEdit->text(), "10");
    EXPECT_EQ(main->costMethodBox->currentText(), "Euclide");
    EXPECT_EQ(main->seriesChoiceBox->currentText(), "Data");
    EXPECT_EQ(main->exampleSetBox->currentIndex(), -1);
    EXPECT_EQ(main->exampleSetBox->placeholderText(), "Select Example Set");
    EXPECT_EQ(main->solutionBox->placeholderText(), "Select Laskar Solution");
    EXPECT_EQ(main->subModelLabel->text(), "1");
    EXPECT_EQ(main->subModelCountLabel->text(), "1");
    EXPECT_FALSE(main->previousButton->isEnabled());
    EXPECT_FALSE(main->nextButton->isEnabled());
    EXPECT_TRUE(main->dataButton->isEnabled());
    EXPECT_FALSE(main->costMap->Active());
    EXPECT_FALSE(main->accumulatedCostMap->Active());
    EXPECT_EQ(state.cost.Rows(), 100);
    EXPECT_EQ(state.accumulated.Cols(), 100);
    EXPECT_EQ(state.currentSubModel, 1);
    EXPECT_EQ(QDir::current().absolutePath() + "/", QDir(LUMBO_BIN_DIR).absolutePath() + "/");
}

TEST_F(Windows, LoadCommandsCheckTheirInputsAndShowThePlots) {
    Click(main->timeModelButton);
    EXPECT_EQ(messages, QStringList{"Import Data and Target first!"});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(plots->isVisible());

    main->exampleSetBox->setCurrentIndex(1);
    nextFile.clear();  // cancelled
    Click(main->dataButton);
    EXPECT_TRUE(state.dataValues.empty());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(main->exampleSetBox->currentIndex(), -1);

    Click(main->fullExtentButton);
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
    // "Run" waits for all three.
    EXPECT_FALSE(main->runButton->isEnabled());
    main->Guarded([&] { main->RunClicked(); });
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
}

TEST_F(Windows, ExampleSetLoadsItsFilesAndSolutionReplacesOnlyTheTarget) {
    LoadExample(2);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(state.tiePointCount, 14);
    EXPECT_EQ(main->subModelCountLabel->text(), "13");
    EXPECT_EQ(state.targetCount, 100000);  // La2011 eccentricity
    EXPECT_TRUE(main->nextButton->isEnabled());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_FALSE(plots->dataChart->RangeFixed());
    EXPECT_EQ(plots->dataCurve->dataCount(), state.dataCount);

    main->solutionBox->setCurrentIndex(2);
    main->Guarded([&] { main->SolutionSelected(2); });
    EXPECT_EQ(state.targetCount, 51001);  // La2004 obliquity
    EXPECT_EQ(main->exampleSetBox->currentText(), "Ex2");

    const int before = state.dataCount;
    main->exampleSetBox->setCurrentIndex(3);  // the empty entry loads nothing
    main->Guarded([&] { main->ExampleSetSelected(3); });
    EXPECT_EQ(state.dataCount, before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Windows, RunFillsBothMatrixChartsAndNavigationKeepsEachSubModelsSettings) {
    LoadExample(2);
    Click(main->nextButton);  // sub-model 2
    EXPECT_EQ(main->subModelLabel->text(), "2");
    EXPECT_TRUE(plots->dataChart->RangeFixed());
    EXPECT_EQ(plots->rateCurve->dataCount(), 0);
    main->costMethodBox->setCurrentIndex(1);
    EXPECT_EQ(state.costMethod, 1);
    main->windowEdit->setText("5");
    Click(main->runButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_TRUE(main->costMap->Active());
    EXPECT_TRUE(main->accumulatedCostMap->Active());
    EXPECT_EQ(main->costPathCurve->dataCount(), state.gridCount);
    EXPECT_TRUE(main->runInfoLabel->text().startsWith("00:"));
    EXPECT_TRUE(main->dataButton->isEnabled());  // commands are back after the run

    Click(main->nextButton);  // sub-model 3 shows its own (default) record
    EXPECT_EQ(main->costMethodBox->currentText(), "Euclide");
    EXPECT_EQ(state.costMethod, 0);
    main->minRateEdit->setText("0.5");
    Click(main->previousButton);  // back to 2: its stored record
    EXPECT_EQ(main->costMethodBox->currentText(), "Correlation");
    EXPECT_EQ(state.costMethod, 1);
    EXPECT_EQ(main->windowEdit->text(), "5");
    EXPECT_NE(main->minRateEdit->text(), "0.5");
    Click(main->previousButton);
    EXPECT_FALSE(main->previousButton->isEnabled());
    EXPECT_TRUE(main->nextButton->isEnabled());

    Click(main->fullExtentButton);  // "Show Full Extent"
    EXPECT_TRUE(plots->dataChart->RangeFixed());
    EXPECT_EQ(plots->dataChart->FixedRange().lower, state.dataDepths.front());
    EXPECT_EQ(plots->dataChart->FixedRange().upper, state.dataDepths.back());
    EXPECT_EQ(plots->dataTargetChart->FixedRange().upper, state.targetTimes.back());
    EXPECT_EQ(plots->rateChart->FixedRange().upper, state.targetTimes.back());
}

TEST_F(Windows, CommandsAreLockedDuringARunAndStopEndsIt) {
    LoadExample(0);
    main->pages->setCurrentIndex(1);
    bool checked = false;
    // Pressed from the run's own event processing, as a user would, once the
    // local costs are under way.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (checked || main->progressBar->value() < 3) return;
        checked = true;
        EXPECT_FALSE(main->dataButton->isEnabled());
        EXPECT_FALSE(main->runButton->isEnabled());
        EXPECT_FALSE(main->nextButton->isEnabled());
        EXPECT_FALSE(main->minRateEdit->isEnabled());
        EXPECT_FALSE(main->costMethodBox->isEnabled());
        EXPECT_FALSE(main->menuBar()->isEnabled());
        EXPECT_TRUE(main->stopButton->isEnabled());
        main->runButton->click();  // ignored: disabled
        main->stopButton->click();
    });
    poll.start();
    const SubModelSettings before = state.subModelSettings[0];
    Click(main->runButton);
    poll.stop();
    EXPECT_TRUE(checked);
    EXPECT_LT(main->progressBar->value(), main->progressBar->maximum());
    EXPECT_EQ(state.subModelSettings[0], before);  // stopped: nothing stored
    EXPECT_FALSE(main->costMap->Active());
    EXPECT_TRUE(main->dataButton->isEnabled());
    EXPECT_TRUE(main->minRateEdit->isEnabled());
    EXPECT_TRUE(main->nextButton->isEnabled());
    EXPECT_FALSE(main->previousButton->isEnabled());
    EXPECT_TRUE(main->menuBar()->isEnabled());

    Click(main->stopButton);  // "Stop" outside a run does not stop the next one
    Click(main->runButton);
    EXPECT_TRUE(main->costMap->Active());
}

TEST_F(Windows, TheStatusBarFollowsTheRunsStages) {
    LoadExample(0);
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QString now = main->Status().Message();
        if (seen.isEmpty() || seen.back() != now) seen << now;
    });
    poll.start();
    Click(main->runButton);
    poll.stop();
    EXPECT_TRUE(seen.contains("Local costs")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("Accumulated cost")) << seen.join(", ").toStdString();
    EXPECT_LT(seen.indexOf("Local costs"), seen.indexOf("Accumulated cost"));
    EXPECT_EQ(main->Status().Message(), "Sub-model 1 aligned in " + main->runInfoLabel->text());
}

TEST_F(Windows, AxisUnitsAreRenamedForTheSession) {
    EXPECT_EQ(plots->dataChart->xAxis->label(), "Depth (m)");
    EXPECT_EQ(plots->rateChart->yAxis->label(), "Sed. rate (m/ka)");
    QStringList answers = {"cm", "", "Ma"};  // the empty answer is a cancel
    main->askUnit = [&](const QString&, const QString&) { return answers.takeFirst(); };
    main->Actions().dataUnit->trigger();
    main->Actions().targetUnit->trigger();
    main->Actions().targetUnit->trigger();
    EXPECT_EQ(plots->dataChart->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(plots->dataTargetChart->xAxis->label(), "Time (Ma)");
    EXPECT_EQ(plots->rateChart->yAxis->label(), "Sed. rate (cm/Ma)");
    EXPECT_EQ(main->timeModelChart->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(main->timeModelChart->yAxis->label(), "Time (Ma)");
    plots->show();
    plots->rateChart->replot();
    const QString readout = plots->rateChart->ReadoutAt(plots->rateChart->axisRect()->rect().center());
    EXPECT_TRUE(readout.startsWith("Sedimentation rate: time ")) << readout.toStdString();
    EXPECT_TRUE(readout.endsWith(" cm/Ma")) << readout.toStdString();
}

TEST_F(Windows, ResultAndProjectAreSavedAndReopenedThroughTheMenus) {
    testing::TempDir dir;
    LoadExample(1);
    Click(main->runButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    nextFile = QString::fromStdString(dir.File("out.txt"));
    Click(main->saveResultButton);
    EXPECT_EQ(proposedNames.back(), "lumbo_result.txt");
    EXPECT_TRUE(QFile::exists(nextFile));
    nextFile = QString::fromStdString(dir.File("project.lumbo"));
    main->saveProjectAction->trigger();
    EXPECT_EQ(proposedNames.back(), QString::fromStdString(dir.File("out.txt")));  // the name last chosen
    ASSERT_TRUE(QFile::exists(nextFile));

    const std::vector<double> result(state.result.Data(), state.result.Data() + state.dataCount * 4);
    LoadExample(0);  // something else in between
    main->openProjectAction->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(std::vector<double>(state.result.Data(), state.result.Data() + state.dataCount * 4), result);
    EXPECT_EQ(plots->dataCurve->dataCount(), state.dataCount);
    EXPECT_FALSE(plots->dataChart->RangeFixed());
}

TEST_F(Windows, SavesOntoADeviceThatTakesNothingAreReportedAndTheDeviceStays) {
    testing::TempDir dir;
    const std::string full = dir.File("full");
    if (!testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    LoadExample(2);
    nextFile = QString::fromStdString(full);
    Click(main->saveResultButton);
    main->saveProjectAction->trigger();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages) {
        EXPECT_EQ(message.toStdString(), "Cannot write \"" + full + "\": No space left on device");
    }
    EXPECT_TRUE(testing::IsCharacterDevice(full));
    EXPECT_TRUE(main->runButton->isEnabled());
}

TEST_F(Windows, ProcessAndBackToOriginalThroughThePreprocessingGroup) {
    LoadExample(0);
    const std::vector<double> asRead = state.dataValues;
    main->detrendBox->setChecked(true);
    main->tanerBox->setChecked(true);
    main->filterHighEdit->setText("0.5");
    Click(main->processButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_NE(state.dataValues, asRead);
    EXPECT_EQ(plots->dataCurve->dataCount(), state.dataCount);
    Click(main->backToOriginalButton);
    EXPECT_EQ(state.dataValues, asRead);

    main->seriesChoiceBox->setCurrentIndex(1);
    main->Guarded([&] { main->SeriesChoiceSelected(1); });
    EXPECT_EQ(main->filterLowEdit->text(), "0");
    EXPECT_EQ(main->filterHighEdit->text().toStdString(), FormatGeneral(state.filterHigh));
    main->filterRollEdit->setText("ten");
    Click(main->processButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(". Change filter parameters...")) << messages[0].toStdString();
}

TEST_F(Windows, AnErrorInACommandIsShownAndTheProgramGoesOn) {
    LoadExample(2);
    main->intervalEdit->setText("abc");
    Click(main->nextButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    EXPECT_TRUE(main->runButton->isEnabled());
}

TEST_F(Windows, SaveAllChartsWritesSixChartsInThreeFormats) {
    testing::TempDir dir;
    LoadExample(2);
    Click(main->runButton);
    main->Guarded([&] {
        const QStringList files = main->SaveAllCharts(QString::fromStdString(dir.Path()));
        EXPECT_EQ(files.size(), 18);
        for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 1000) << f.toStdString();
    });
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

}  // namespace
}  // namespace lumbo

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
    EXPECT_EQ(main->windowTitle(), "Lumbo, v 1.0.1");
    EXPECT_EQ(plots->windowTitle(), "Lumbo: Plots");
    EXPECT_EQ(main->Edit1->text(), "1");
    EXPECT_EQ(main->Edit2->text(), "20");
    EXPECT_EQ(main->Edit3->text(), "0.01");
    EXPECT_EQ(main->Edit4->text(), "1");
    EXPECT_EQ(main->Edit5->text(), "100");
    EXPECT_EQ(main->LabeledEdit1->text(), "0");
    EXPECT_EQ(main->LabeledEdit2->text(), "0.5");
    EXPECT_EQ(main->LabeledEdit3->text(), "10");
    EXPECT_EQ(main->ComboBox3->currentText(), "Euclide");
    EXPECT_EQ(main->ComboBox4->currentText(), "Data");
    EXPECT_EQ(main->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(main->ComboBox1->placeholderText(), "Select Example Set");
    EXPECT_EQ(main->ComboBox2->placeholderText(), "Select Laskar Solution");
    EXPECT_EQ(main->Label10->text(), "1");
    EXPECT_EQ(main->Label12->text(), "1");
    EXPECT_FALSE(main->Button5->isEnabled());
    EXPECT_FALSE(main->Button6->isEnabled());
    EXPECT_TRUE(main->Button1->isEnabled());
    EXPECT_FALSE(main->Chart4ColorMapSeries1->Active());
    EXPECT_FALSE(main->Chart5ColorMapSeries1->Active());
    EXPECT_EQ(state.Cost.Rows(), 100);
    EXPECT_EQ(state.D.Cols(), 100);
    EXPECT_EQ(state.TModel_I, 1);
    EXPECT_EQ(QDir::current().absolutePath() + "/", QDir(LUMBO_BIN_DIR).absolutePath() + "/");
}

TEST_F(Windows, LoadCommandsCheckTheirInputsAndShowThePlots) {
    Click(main->Button3);
    EXPECT_EQ(messages, QStringList{"Import Data and Target first!"});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(plots->isVisible());

    main->ComboBox1->setCurrentIndex(1);
    nextFile.clear();  // cancelled
    Click(main->Button1);
    EXPECT_TRUE(state.Data.empty());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(main->ComboBox1->currentIndex(), -1);

    Click(main->Button10);
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
    // "Run" waits for all three.
    EXPECT_FALSE(main->Button4->isEnabled());
    main->Guarded([&] { main->Button4Click(); });
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
}

TEST_F(Windows, ExampleSetLoadsItsFilesAndSolutionReplacesOnlyTheTarget) {
    LoadExample(2);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(state.N_TModel, 14);
    EXPECT_EQ(main->Label12->text(), "13");
    EXPECT_EQ(state.N_Target, 100000);  // La2011 eccentricity
    EXPECT_TRUE(main->Button6->isEnabled());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_FALSE(plots->Chart1->RangeFixed());
    EXPECT_EQ(plots->Chart1LineSeries1->dataCount(), state.N_Data);

    main->ComboBox2->setCurrentIndex(2);
    main->Guarded([&] { main->ComboBox2Select(2); });
    EXPECT_EQ(state.N_Target, 51001);  // La2004 obliquity
    EXPECT_EQ(main->ComboBox1->currentText(), "Ex2");

    const int before = state.N_Data;
    main->ComboBox1->setCurrentIndex(3);  // the empty entry loads nothing
    main->Guarded([&] { main->ComboBox1Select(3); });
    EXPECT_EQ(state.N_Data, before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Windows, RunFillsBothMatrixChartsAndNavigationKeepsEachSubModelsSettings) {
    LoadExample(2);
    Click(main->Button6);  // sub-model 2
    EXPECT_EQ(main->Label10->text(), "2");
    EXPECT_TRUE(plots->Chart1->RangeFixed());
    EXPECT_EQ(plots->Chart3LineSeries1->dataCount(), 0);
    main->ComboBox3->setCurrentIndex(1);
    EXPECT_EQ(state.CostMethodInd, 1);
    main->Edit4->setText("5");
    Click(main->Button4);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_TRUE(main->Chart4ColorMapSeries1->Active());
    EXPECT_TRUE(main->Chart5ColorMapSeries1->Active());
    EXPECT_EQ(main->Chart4LineSeries1->dataCount(), state.N_Data1);
    EXPECT_TRUE(main->Label8->text().startsWith("00:"));
    EXPECT_TRUE(main->Button1->isEnabled());  // commands are back after the run

    Click(main->Button6);  // sub-model 3 shows its own (default) record
    EXPECT_EQ(main->ComboBox3->currentText(), "Euclide");
    EXPECT_EQ(state.CostMethodInd, 0);
    main->Edit1->setText("0.5");
    Click(main->Button5);  // back to 2: its stored record
    EXPECT_EQ(main->ComboBox3->currentText(), "Correlation");
    EXPECT_EQ(state.CostMethodInd, 1);
    EXPECT_EQ(main->Edit4->text(), "5");
    EXPECT_NE(main->Edit1->text(), "0.5");
    Click(main->Button5);
    EXPECT_FALSE(main->Button5->isEnabled());
    EXPECT_TRUE(main->Button6->isEnabled());

    Click(main->Button10);  // "Show Full Extent"
    EXPECT_TRUE(plots->Chart1->RangeFixed());
    EXPECT_EQ(plots->Chart1->FixedRange().lower, state.Data_T.front());
    EXPECT_EQ(plots->Chart1->FixedRange().upper, state.Data_T.back());
    EXPECT_EQ(plots->Chart2->FixedRange().upper, state.Target_T.back());
    EXPECT_EQ(plots->Chart3->FixedRange().upper, state.Target_T.back());
}

TEST_F(Windows, CommandsAreLockedDuringARunAndStopEndsIt) {
    LoadExample(0);
    main->PageControl1->setCurrentIndex(1);
    bool checked = false;
    // Pressed from the run's own event processing, as a user would, once the
    // local costs are under way.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (checked || main->ProgressBar1->value() < 3) return;
        checked = true;
        EXPECT_FALSE(main->Button1->isEnabled());
        EXPECT_FALSE(main->Button4->isEnabled());
        EXPECT_FALSE(main->Button6->isEnabled());
        EXPECT_FALSE(main->Edit1->isEnabled());
        EXPECT_FALSE(main->ComboBox3->isEnabled());
        EXPECT_FALSE(main->menuBar()->isEnabled());
        EXPECT_TRUE(main->Button8->isEnabled());
        main->Button4->click();  // ignored: disabled
        main->Button8->click();
    });
    poll.start();
    const TMyParams before = state.MyParams[0];
    Click(main->Button4);
    poll.stop();
    EXPECT_TRUE(checked);
    EXPECT_LT(main->ProgressBar1->value(), main->ProgressBar1->maximum());
    EXPECT_EQ(state.MyParams[0], before);  // stopped: nothing stored
    EXPECT_FALSE(main->Chart4ColorMapSeries1->Active());
    EXPECT_TRUE(main->Button1->isEnabled());
    EXPECT_TRUE(main->Edit1->isEnabled());
    EXPECT_TRUE(main->Button6->isEnabled());
    EXPECT_FALSE(main->Button5->isEnabled());
    EXPECT_TRUE(main->menuBar()->isEnabled());

    Click(main->Button8);  // "Stop" outside a run does not stop the next one
    Click(main->Button4);
    EXPECT_TRUE(main->Chart4ColorMapSeries1->Active());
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
    Click(main->Button4);
    poll.stop();
    EXPECT_TRUE(seen.contains("Local costs")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("Accumulated cost")) << seen.join(", ").toStdString();
    EXPECT_LT(seen.indexOf("Local costs"), seen.indexOf("Accumulated cost"));
    EXPECT_EQ(main->Status().Message(), "Sub-model 1 aligned in " + main->Label8->text());
}

TEST_F(Windows, AxisUnitsAreRenamedForTheSession) {
    EXPECT_EQ(plots->Chart1->xAxis->label(), "Depth (m)");
    EXPECT_EQ(plots->Chart3->yAxis->label(), "Sed. rate (m/ka)");
    QStringList answers = {"cm", "", "Ma"};  // the empty answer is a cancel
    main->askUnit = [&](const QString&, const QString&) { return answers.takeFirst(); };
    main->Actions().dataUnit->trigger();
    main->Actions().targetUnit->trigger();
    main->Actions().targetUnit->trigger();
    EXPECT_EQ(plots->Chart1->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(plots->Chart2->xAxis->label(), "Time (Ma)");
    EXPECT_EQ(plots->Chart3->yAxis->label(), "Sed. rate (cm/Ma)");
    EXPECT_EQ(main->Chart3->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(main->Chart3->yAxis->label(), "Time (Ma)");
    plots->show();
    plots->Chart3->replot();
    const QString readout = plots->Chart3->ReadoutAt(plots->Chart3->axisRect()->rect().center());
    EXPECT_TRUE(readout.startsWith("Sedimentation rate: time ")) << readout.toStdString();
    EXPECT_TRUE(readout.endsWith(" cm/Ma")) << readout.toStdString();
}

TEST_F(Windows, ResultAndProjectAreSavedAndReopenedThroughTheMenus) {
    testing::TempDir dir;
    LoadExample(1);
    Click(main->Button4);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    nextFile = QString::fromStdString(dir.File("out.txt"));
    Click(main->Button7);
    EXPECT_EQ(proposedNames.back(), "lumbo_result.txt");
    EXPECT_TRUE(QFile::exists(nextFile));
    nextFile = QString::fromStdString(dir.File("project.lumbo"));
    main->MenuItem3->trigger();
    EXPECT_EQ(proposedNames.back(), QString::fromStdString(dir.File("out.txt")));  // the name last chosen
    ASSERT_TRUE(QFile::exists(nextFile));

    const std::vector<double> result(state.Result.Data(), state.Result.Data() + state.N_Data * 4);
    LoadExample(0);  // something else in between
    main->MenuItem2->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(std::vector<double>(state.Result.Data(), state.Result.Data() + state.N_Data * 4), result);
    EXPECT_EQ(plots->Chart1LineSeries1->dataCount(), state.N_Data);
    EXPECT_FALSE(plots->Chart1->RangeFixed());
}

TEST_F(Windows, SavesOntoADeviceThatTakesNothingAreReportedAndTheDeviceStays) {
    testing::TempDir dir;
    const std::string full = dir.File("full");
    if (!testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    LoadExample(2);
    nextFile = QString::fromStdString(full);
    Click(main->Button7);
    main->MenuItem3->trigger();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages) {
        EXPECT_EQ(message.toStdString(), "Cannot write \"" + full + "\": No space left on device");
    }
    EXPECT_TRUE(testing::IsCharacterDevice(full));
    EXPECT_TRUE(main->Button4->isEnabled());
}

TEST_F(Windows, ProcessAndBackToOriginalThroughThePreprocessingGroup) {
    LoadExample(0);
    const std::vector<double> asRead = state.Data;
    main->CheckBox2->setChecked(true);
    main->CheckBox3->setChecked(true);
    main->LabeledEdit2->setText("0.5");
    Click(main->Button9);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_NE(state.Data, asRead);
    EXPECT_EQ(plots->Chart1LineSeries1->dataCount(), state.N_Data);
    Click(main->Button11);
    EXPECT_EQ(state.Data, asRead);

    main->ComboBox4->setCurrentIndex(1);
    main->Guarded([&] { main->ComboBox4Select(1); });
    EXPECT_EQ(main->LabeledEdit1->text(), "0");
    EXPECT_EQ(main->LabeledEdit2->text().toStdString(), FormatGeneral(state.FH));
    main->LabeledEdit3->setText("ten");
    Click(main->Button9);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(". Change filter parameters...")) << messages[0].toStdString();
}

TEST_F(Windows, AnErrorInACommandIsShownAndTheProgramGoesOn) {
    LoadExample(2);
    main->Edit3->setText("abc");
    Click(main->Button6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    EXPECT_TRUE(main->Button4->isEnabled());
}

TEST_F(Windows, SaveAllChartsWritesSixChartsInThreeFormats) {
    testing::TempDir dir;
    LoadExample(2);
    Click(main->Button4);
    main->Guarded([&] {
        const QStringList files = main->SaveAllCharts(QString::fromStdString(dir.Path()));
        EXPECT_EQ(files.size(), 18);
        for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 1000) << f.toStdString();
    });
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

}  // namespace
}  // namespace lumbo

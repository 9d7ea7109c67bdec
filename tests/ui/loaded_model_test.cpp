// The windows show the age model of the files loaded and no other, and work
// no file holds is not replaced without a question: loads after a run, the
// question before a load, "Save", tie points outside the series, a run
// larger than the machine, the rate chart after a move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <cmath>
#include <fstream>
#include <functional>

#include "core/memory_guard.h"
#include "core/navigation.h"
#include "support/temp_dir.h"
#include "ui/align_all_summary.h"
#include "ui/file_chooser.h"
#include "ui/time_model_panel.h"
#include "ui/whole_core_window.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

QString Resource(const char* name) { return QString(LUMBO_BIN_DIR) + "../Resources/" + name; }

// The tie points' linear age at a depth.
double LinearAge(const WorkingState& s, double depth) {
    size_t k = 1;
    while (k + 1 < s.tieDepths.size() && s.tieDepths[k] < depth) ++k;
    const double f = (depth - s.tieDepths[k - 1]) / (s.tieDepths[k] - s.tieDepths[k - 1]);
    return s.tieTimes[k - 1] + f * (s.tieTimes[k] - s.tieTimes[k - 1]);
}

// After a run, loading data or another target leaves nothing of that run in
// the result table, the time-model chart, the rate chart or the whole-core
// window.
TEST_F(Windows, ALoadAfterARunShowsTheTiePointsModelEverywhere) {
    const std::vector<std::pair<const char*, std::function<void()>>> loads = {
        {"data", [&] {
             nextFile = Resource("data_ex0.txt");
             Press("Data");
         }},
        {"target", [&] { Pick("solutionBox", 1); }},
    };
    for (const auto& [what, load] : loads) {
        SCOPED_TRACE(what);
        LoadExample(0);
        Trigger("View", "Whole core");
        Press("Run");
        ASSERT_TRUE(main->WholeCore().Summary().startsWith("Aligned sub-models: 1 of 22"));
        load();
        ASSERT_TRUE(messages.isEmpty()) << Messages();
        EXPECT_TRUE(main->WholeCore().Summary().startsWith("No sub-model of 22 aligned yet"))
            << main->WholeCore().Summary().toStdString();
        for (int r = 0; r < state.dataCount; r += 50) {
            EXPECT_NEAR(state.result[r][1], LinearAge(state, state.result[r][0]), 1e-6) << "row " << r;
        }
        EXPECT_EQ(Series(SeriesId::AgeDepthPoints)->dataCount(), state.tiePointCount);
        EXPECT_EQ(Series(SeriesId::SedimentationRate)->dataCount(), 2 * (state.tiePointCount - 1));
        const QCPRange rate = Chart(ChartId::RateChart)->xAxis->range();
        EXPECT_LE(rate.lower, state.tieTimes.front());
        EXPECT_GE(rate.upper, state.tieTimes.back());
    }
}

// Moving between sub-models shows the rate of the one moved to, aligned or not.
TEST_F(Windows, TheRateChartShowsTheSubModelMovedTo) {
    LoadExample(0);
    Press("Run");
    for (const char* move : {"Next>>", "<<Previous"}) {
        SCOPED_TRACE(move);
        Press(move);
        const int k = state.currentSubModel;
        QCPCurve* rate = Series(SeriesId::SedimentationRate);
        ASSERT_GT(rate->dataCount(), 0);
        for (auto it = rate->data()->constBegin(); it != rate->data()->constEnd(); ++it) {
            EXPECT_GE(it->key, state.tieTimes[k - 1]);
            EXPECT_LT(it->key, state.tieTimes[k]);
            EXPECT_GT(it->value, 0);
        }
    }
    // Sub-model 2 is not aligned: the tie points' rate throughout.
    Press("Next>>");
    const double tieRate = (state.tieDepths[2] - state.tieDepths[1]) / (state.tieTimes[2] - state.tieTimes[1]);
    QCPCurve* rate = Series(SeriesId::SedimentationRate);
    for (auto it = rate->data()->constBegin(); it != rate->data()->constEnd(); ++it) {
        EXPECT_NEAR(it->value, tieRate, 1e-9 * tieRate);
    }
}

// Every command that replaces what is loaded asks first while a run's ages
// are in no saved project; Cancel leaves everything as it was.
TEST_F(Windows, CommandsThatReplaceUnsavedWorkAskFirst) {
    testing::TempDir dir;
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Data", [&] { Press("Data"); }},
        {"Target", [&] { Press("Target"); }},
        {"TimeModel", [&] { Press("TimeModel"); }},
        {"example set", [&] { LoadExample(1); }},
        {"solution", [&] { Pick("solutionBox", 2); }},
        {"Open", [&] { Trigger("Project", "Open"); }},
        {"drop", [&] { main->Guarded([&] { main->Loading().LoadDropped({Resource("data_ex1.txt")}); }); }},
    };
    LoadExample(0);
    Press("Run");
    nextFile = Resource("data_ex1.txt");
    dropAnswer = {FileRole::Data};
    replaceAnswer = QMessageBox::Cancel;
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        replaceQuestions.clear();
        const int loads = state.loads, opened = dialogs;
        command();
        ASSERT_EQ(replaceQuestions.size(), 1);
        EXPECT_TRUE(replaceQuestions[0].startsWith("The aligned sub-models or the edited tie points are in no saved "
                                                   "project."))
            << replaceQuestions[0].toStdString();
        EXPECT_TRUE(replaceQuestions[0].contains("Save before ")) << replaceQuestions[0].toStdString();
        EXPECT_EQ(state.loads, loads);
        EXPECT_EQ(dialogs, opened);  // asked before the file dialog
        EXPECT_EQ(Selected("exampleSetBox"), "Ex0");
        EXPECT_EQ(Selected("solutionBox"), "");
    }
    EXPECT_TRUE(main->Project().ResultsUnsaved());

    // Save: the project is written first, then the load goes on.
    const QString project = QString::fromStdString(dir.File("kept.lumbo"));
    QStringList saveFilters;
    main->saveFileDialog = [&](const QString&) {
        saveFilters << main->Files().Filters();
        return project;
    };
    replaceAnswer = QMessageBox::Save;
    replaceQuestions.clear();
    Press("Data");
    EXPECT_EQ(replaceQuestions.size(), 1);
    EXPECT_TRUE(QFile::exists(project));
    ASSERT_EQ(saveFilters.size(), 1);
    EXPECT_TRUE(saveFilters[0].contains("*.lumbo"));
    EXPECT_EQ(state.dataCount, 2001);  // Ex1's data
    EXPECT_FALSE(main->Project().ResultsUnsaved());

    // Nothing unsaved: no question.
    replaceQuestions.clear();
    LoadExample(1);
    EXPECT_TRUE(replaceQuestions.isEmpty());
}

// "Save" writes into the project shown, and asks for a name (proposing one,
// with the project filter) only when none is shown; "Save as..." always asks.
TEST_F(Windows, SaveWritesIntoTheProjectShown) {
    testing::TempDir dir;
    const QString project = QString::fromStdString(dir.File("ex0.lumbo"));
    QStringList proposals, filters;
    main->saveFileDialog = [&](const QString& proposed) {
        proposals << proposed;
        filters << main->Files().Filters();
        return project;
    };
    LoadExample(0);
    Press("Run");
    Trigger("Project", "Save");
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_TRUE(proposals[0].endsWith("Ex0.lumbo")) << proposals[0].toStdString();
    EXPECT_EQ(filters[0], "Lumbo projects (*.lumbo);;All files (*)");
    EXPECT_EQ(main->Project().ProjectFile(), project);
    EXPECT_FALSE(main->Project().ResultsUnsaved());

    QFile::remove(project);
    Press("Next>>");
    Press("Run");
    Trigger("Project", "Save");
    EXPECT_EQ(proposals.size(), 1);  // no dialog
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_FALSE(main->Project().ResultsUnsaved());
    Trigger("Project", "Save as...");
    EXPECT_EQ(proposals.size(), 2);
    EXPECT_EQ(MenuItem("Project", "Save")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(MenuItem("Project", "Save as...")->shortcut(), QKeySequence("Ctrl+Shift+S"));
}

// Tie points past the data or the target: said at load, naming them, and
// their sub-models left unaligned with the reason, by "Run" and by "Align
// all sub-models"; the sub-models inside align as before.
TEST_F(Windows, TiePointsOutsideTheSeriesAreNamedAndTheirSubModelsLeftUnaligned) {
    testing::TempDir dir;
    LoadExample(0);
    nextFile = QString::fromStdString(dir.Write("outside.txt", "0.79 12\n9.32 248.9\n20.1 498.8\n210 5400\n"));
    Press("TimeModel");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const QString said =
        "Tie point 4 (depth 210, age 5400) lies outside the data (depths 0.79 to 202.16) or the target (ages 0 to "
        "5320): the sub-models it ends are left unaligned";
    EXPECT_EQ(Status(), said);
    EXPECT_TRUE(main->TimeModel().AgeOrderWarning().contains(said)) << main->TimeModel().AgeOrderWarning().toStdString();

    main->Guarded([&] { SelectSubModel(state, main->EngineView(), 3); });
    const std::vector<double> before = [&] {
        std::vector<double> ages;
        for (int r = 0; r < state.dataCount; ++r) ages.push_back(state.result[r][1]);
        return ages;
    }();
    Press("Run");
    const QString reason =
        "Sub-model 3 not aligned: tie point 4 (depth 210, age 5400) lies past the last data sample (depth 202.16) and "
        "outside the target's ages (0 to 5320): the series would only be extrapolated there";
    ASSERT_EQ(messages, QStringList{reason});
    EXPECT_EQ(Status(), reason);
    for (int r = 0; r < state.dataCount; ++r) ASSERT_EQ(state.result[r][1], before[static_cast<size_t>(r)]);

    messages.clear();
    Trigger("Alignment", "Align all sub-models");
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    AlignAllSummaryDialog* summary = main->Runs().LastSummary();
    ASSERT_NE(summary, nullptr);
    const QStringList lines = summary->Lines();
    EXPECT_TRUE(lines.front().startsWith("Aligned 2 of 3 sub-models")) << lines.front().toStdString();
    EXPECT_TRUE(lines.contains(reason)) << lines.join('\n').toStdString();
}

// A run that needs more memory than the machine has is asked about, naming
// its figure and the lean one; declined, it does not start.
TEST_F(Windows, ARunLargerThanTheMachineIsAskedAbout) {
    LoadExample(0);
    ScopedMemoryGuardSeam smallMachine(MemoryGuardSeam{1 << 19, {}});  // Ex0's runs need about 1 MB
    for (const auto& [caption, menu] : {std::pair<QString, bool>{"Run", false}, {"Align all sub-models", true}}) {
        SCOPED_TRACE(caption.toStdString());
        largeRunQuestions.clear();
        if (menu) {
            Trigger("Alignment", caption);
        } else {
            Press(caption);
        }
        ASSERT_EQ(largeRunQuestions.size(), 1);
        EXPECT_TRUE(largeRunQuestions[0].contains("MB with its two matrices whole, more than this machine's 1 MB. "
                                                  "Kept lean it needs about "))
            << largeRunQuestions[0].toStdString();
        EXPECT_FALSE(Running());
        EXPECT_FALSE(main->Matrices().Showing());
        EXPECT_EQ(Status(), "Run not started: more memory than this machine has");
    }
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

// A long message ends in "…" before the read-out and keeps its whole text
// in its tool tip.
TEST_F(Windows, ALongStatusMessageEndsInAnEllipsisBeforeTheReadout) {
    main->resize(900, 600);
    main->show();
    main->Status().ShowReadout("Depth 12.345 m, age 456.789 ka, value 1.234");
    const QString text = QString("A long message ").repeated(20);
    main->Status().ShowState(text);
    QApplication::processEvents();
    EXPECT_EQ(main->Status().Message(), text);
    EXPECT_TRUE(main->Status().ShownMessage().endsWith(QChar(0x2026))) << main->Status().ShownMessage().toStdString();
    EXPECT_EQ(main->Status().MessageLabel()->toolTip(), text);
    EXPECT_LE(main->Status().MessageLabel()->geometry().right(), main->Status().ReadoutLabel()->geometry().left());
}

}  // namespace
}  // namespace lumbo

// "Posterior..." driven through the real windows: the command in both
// places, its dialog on a background job, what a finished posterior draws,
// its saves against the command line's files, Cancel, and refusals.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "posterior/posterior_samples.h"
#include "support/temp_dir.h"
#include "ui/path_probability_map.h"
#include "ui/posterior_dialog.h"
#include "ui/posterior_overlay.h"
#include "ui/posterior_tools.h"
#include "ui/quality_tools.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

class PosteriorTools : public Windows {
protected:
    lumbo::PosteriorTools& Tools() { return main->Quality().Posterior(); }
    PosteriorDialog* Dialog() { return Tools().LastDialog(); }
    static void WaitFor(PosteriorDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Running(); }, 120000));
        QApplication::processEvents();
    }
    // Opens the dialog, fills it and runs it to its end.
    PosteriorDialog* RunPosterior(const QString& samples, const QString& seed, const QString& paths) {
        Press("Posterior...");
        PosteriorDialog* dialog = Dialog();
        if (!dialog) return nullptr;
        dialog->Samples->setText(samples);
        dialog->Seed->setText(seed);
        dialog->Paths->setText(paths);
        dialog->RunButton->click();
        WaitFor(dialog);
        return dialog;
    }
    static QString Resource(const char* name) { return QString(LUMBO_BIN_DIR) + "../Resources/" + name; }
    // lumbo-cli posterior on Ex0's files with the words given; true when it exits 0.
    static bool Cli(const QStringList& words) {
        QProcess cli;
        cli.start(LUMBO_CLI_PATH, QStringList{"posterior", Resource("data_ex0.txt"), Resource("target_ex0.txt"),
                                              Resource("tmodel_ex0.txt")} +
                                      words);
        return cli.waitForFinished(120000) && cli.exitCode() == 0;
    }
    bool Drawn() { return Tools().AgeOverlay().Shown(); }
};

TEST_F(PosteriorTools, DrawsBandPathsMedianAndMarkAndSavesTheCommandLinesBytes) {
    LoadExample(0);
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    // The command on the "DTW" page and in the "Alignment" menu.
    ASSERT_NE(MenuItem("Alignment", "Posterior..."), nullptr);
    EXPECT_TRUE(MenuItem("Alignment", "Posterior...")->isEnabled());
    PosteriorDialog* dialog = RunPosterior("200", "7", "15");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->HasResult()) << dialog->Summary->text().toStdString();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const posterior::PosteriorModel& model = *dialog->Model();
    EXPECT_TRUE(dialog->Summary->text().contains("Suggested tie point: depth ")) << dialog->Summary->text().toStdString();

    // The band, the paths, the median and the mark, from the model's own numbers.
    const PosteriorAgeOverlay& ages = Tools().AgeOverlay();
    const int n = static_cast<int>(model.samples.size());
    ASSERT_GT(n, 10);
    ASSERT_EQ(ages.Upper->dataCount(), n);
    ASSERT_EQ(ages.Median->dataCount(), n);
    for (int s = 0; s < n; s += 7) {
        const posterior::SamplePosterior& x = model.samples[static_cast<size_t>(s)];
        EXPECT_EQ(ages.Lower->data()->at(s)->key, x.depth);
        EXPECT_EQ(ages.Lower->data()->at(s)->value, x.age.p2_5);
        EXPECT_EQ(ages.Upper->data()->at(s)->value, x.age.p97_5);
        EXPECT_EQ(ages.Median->data()->at(s)->value, x.age.p50);
    }
    const auto paths = posterior::DrawnPaths(model, 15);
    int drawnPaths = 0;
    for (QCPCurve* c : ages.Paths) drawnPaths += c->dataCount() > 0;
    EXPECT_EQ(drawnPaths, 15);
    EXPECT_EQ(ages.Paths[3]->data()->at(5)->value, paths[3][5]);
    ASSERT_TRUE(model.suggestion.any);
    ASSERT_EQ(ages.Suggestion->dataCount(), 1);
    EXPECT_EQ(ages.Suggestion->data()->at(0)->key, model.suggestion.depth);
    EXPECT_TRUE(ages.SuggestionLabel->visible());
    EXPECT_EQ(ages.SuggestionLabel->text(), "Suggested tie point");
    EXPECT_TRUE(Chart(ChartId::TimeModelChart)->legend->hasItemWithPlottable(ages.Upper));
    EXPECT_TRUE(Tools().RateOverlay().Shown());
    EXPECT_EQ(Tools().RateOverlay().Upper->dataCount(), n);
    const PathProbabilityMap& map = Tools().PathMap();
    EXPECT_TRUE(map.Shown() && !map.isHidden());
    EXPECT_TRUE(map.Chart()->Caption().startsWith("Sub-model 1 of 22, 200 paths"))
        << map.Chart()->Caption().toStdString();

    // The saves: the command line's bytes for the same files and seed.
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("intervals.csv"));
    dialog->SaveIntervalsButton->click();
    nextFile = QString::fromStdString(dir.File("ensemble.csv"));
    dialog->SaveEnsembleButton->click();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Status().contains("ensemble.csv")) << Status().toStdString();
    ASSERT_TRUE(Cli({"--samples", "200", "--seed", "7", "--intervals",
                     QString::fromStdString(dir.File("cli_intervals.csv")), "--ensemble",
                     QString::fromStdString(dir.File("cli_ensemble.csv"))}));
    EXPECT_EQ(testing::ReadWholeFile(dir.File("intervals.csv")), testing::ReadWholeFile(dir.File("cli_intervals.csv")));
    EXPECT_EQ(testing::ReadWholeFile(dir.File("ensemble.csv")), testing::ReadWholeFile(dir.File("cli_ensemble.csv")));

    // A save that cannot be written says so and leaves nothing.
    nextFile = QString::fromStdString(dir.File("no_such_folder/intervals.csv"));
    dialog->SaveIntervalsButton->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFile::exists(nextFile));
    messages.clear();

    // Closed and opened again on the same model: the same dialog and result.
    dialog->CloseButton->click();
    Press("Posterior...");
    EXPECT_EQ(Dialog(), dialog);
    dialog->CloseButton->click();
    // Other data values: the drawings go.
    ShowPage(0);
    Press("Invert");
    EXPECT_FALSE(Drawn());
    EXPECT_FALSE(Tools().RateOverlay().Shown());
    EXPECT_FALSE(Tools().PathMap().Shown());
}

TEST_F(PosteriorTools, CancelLeavesTheWindowsAsTheyWere) {
    LoadExample(0);
    Press("Posterior...");
    PosteriorDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->Scope->setCurrentIndex(1);  // all sub-models: work enough to cancel inside
    int reports = 0;
    QObject::connect(dialog->Progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && ++reports == 1) dialog->CancelButton->click();
    });
    dialog->RunButton->click();
    EXPECT_FALSE(dialog->CloseButton->isEnabled());
    WaitFor(dialog);
    EXPECT_FALSE(dialog->HasResult());
    EXPECT_TRUE(dialog->Summary->text().startsWith("Cancelled")) << dialog->Summary->text().toStdString();
    EXPECT_FALSE(dialog->SaveIntervalsButton->isEnabled());
    EXPECT_FALSE(Drawn());
    EXPECT_FALSE(Tools().PathMap().Shown());
    EXPECT_TRUE(messages.isEmpty()) << Messages();

    // Closing while it runs cancels it and closes once it has ended.
    dialog->RunButton->click();
    static_cast<QDialog*>(dialog)->reject();
    EXPECT_TRUE(dialog->isVisible());
    WaitFor(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Drawn());
}

// A new posterior says it runs; cancelled, the status bar says so instead of
// the earlier result, and the saves say they write the earlier posterior.
TEST_F(PosteriorTools, ACancelledPosteriorSaysSoAndItsSavesNameThePreviousOne) {
    LoadExample(0);
    PosteriorDialog* dialog = RunPosterior("200", "7", "15");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Drawn());
    EXPECT_TRUE(Status().startsWith("Posterior done")) << Status().toStdString();

    dialog->Scope->setCurrentIndex(1);  // all sub-models: work enough to cancel inside
    int reports = 0;
    QObject::connect(dialog->Progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && ++reports == 1) dialog->CancelButton->click();
    });
    dialog->RunButton->click();
    EXPECT_EQ(Status(), "Posterior running...");
    WaitFor(dialog);
    EXPECT_EQ(Status(), "Posterior not drawn: Cancelled: nothing drawn or changed. (the previous posterior stays drawn)");
    EXPECT_TRUE(Drawn());
    EXPECT_EQ(dialog->SaveIntervalsButton->text(), "Save previous intervals...");
    testing::TempDir dir;
    main->saveFileDialog = [&](const QString&) { return QString::fromStdString(dir.File("previous.csv")); };
    dialog->SaveIntervalsButton->click();
    EXPECT_TRUE(Status().startsWith("The previous posterior's intervals saved to ")) << Status().toStdString();
}

TEST_F(PosteriorTools, RefusalsNameTheFieldAndDrawNothing) {
    LoadExample(0);
    // A field of the dialog that cannot be read: named, nothing runs.
    Press("Posterior...");
    PosteriorDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* samples;
        const char* seed;
        const char* paths;
        const char* field;
    } bad[] = {{"0", "1", "5", "\"Samples (M)\""},
               {"abc", "1", "5", "\"Samples (M)\""},
               {"100", "-1", "5", "\"Seed\""},
               {"100", "18446744073709551616", "5", "\"Seed\""},
               {"100", "1", "101", "\"Paths to draw (K)\""},
               {"1000", "1", "201", "\"Paths to draw (K)\""}};
    for (const auto& b : bad) {
        dialog->Samples->setText(b.samples);
        dialog->Seed->setText(b.seed);
        dialog->Paths->setText(b.paths);
        dialog->RunButton->click();
        EXPECT_FALSE(dialog->Running());
        EXPECT_TRUE(dialog->Summary->text().startsWith(b.field)) << dialog->Summary->text().toStdString();
    }
    dialog->CloseButton->click();

    // A setting of the "DTW" page that cannot be read: the window's message, no dialog.
    Type(Control::MinRate, "x");
    main->Guarded([&] { Tools().PosteriorClick(); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Min Sed. Rate")) << Messages();
    EXPECT_EQ(Dialog(), dialog);
    messages.clear();

    // Rates that admit no path: the run's own message, nothing drawn.
    Type(Control::MinRate, "0.001");
    Type(Control::MaxRate, "0.002");
    dialog = RunPosterior("50", "1", "5");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasResult());
    EXPECT_TRUE(dialog->Summary->text().startsWith("No sub-model was sampled")) << dialog->Summary->text().toStdString();
    EXPECT_TRUE(dialog->Summary->text().contains("Increase MaxV")) << dialog->Summary->text().toStdString();
    EXPECT_FALSE(Drawn());
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

// Series far apart (not standardised, as no loaded series is): every path's
// probability underflows; the dialog says so instead of showing numbers.
TEST_F(PosteriorTools, UnderflowIsSaidInsteadOfNumbers) {
    ModelSnapshot snapshot;
    WorkingState& s = snapshot.state;
    for (int k = 0; k <= 40; ++k) {
        s.dataDepths.push_back(k);
        s.dataValues.push_back(1e6 * std::sin(k));
    }
    for (int k = 0; k <= 400; ++k) {
        s.targetTimes.push_back(k);
        s.targetValues.push_back(-1e6 * std::cos(0.1 * k));
    }
    s.dataCount = 41;
    s.targetCount = 401;
    s.tieDepths = {0, 40};
    s.tieTimes = {0, 400};
    s.tiePointCount = 2;
    SubModelSettings record;
    record.minRate = 0.02;
    record.maxRate = 0.5;
    s.subModelSettings = {record};
    snapshot.dataInterval = 1;
    PosteriorDialog dialog(main.get(), snapshot, 1, "ka", PosteriorDialogHooks());
    dialog.Samples->setText("20");
    dialog.RunButton->click();
    WaitFor(&dialog);
    EXPECT_FALSE(dialog.HasResult());
    const QString text = dialog.Summary->text();
    EXPECT_TRUE(text.startsWith("The posterior cannot be computed: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("underflow")) << text.toStdString();
    EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(dialog.SaveIntervalsButton->isEnabled());
}

}  // namespace
}  // namespace lumbo

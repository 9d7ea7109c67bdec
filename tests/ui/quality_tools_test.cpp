// The desktop's tools for judging ages, driven through the real windows:
// the run diagnostics panel, the advice beside a refusal, rates from the tie
// points, Invert, the leave-one-out check and the settings sweep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/numbers.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "quality/quality_report.h"
#include "quality/rate_band.h"
#include "quality/recommendation.h"
#include "quality/settings_spread.h"
#include "quality/sweep_grid.h"
#include "quality/recommended_result.h"
#include "quality/sweep.h"
#include "support/fixtures.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"
#include "ui/check_dialog.h"
#include "ui/data_loading.h"
#include "ui/lumbo_chart.h"
#include "ui/qt_view.h"
#include "ui/quality_tools.h"
#include "ui/run_diagnostics_panel.h"
#include "ui/spread_band.h"
#include "ui/status_line.h"
#include "ui/sweep_dialog.h"
#include "ui/tie_point_editor.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

std::string ReadAll(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class QualityTools : public Windows {
protected:
    lumbo::QualityTools& Tools() { return main->Quality(); }
    static void Click(QAbstractButton* button) { button->click(); }
    void ChooseSeries(int index) { qobject_cast<QComboBox*>(Field(Control::SeriesChoice))->setCurrentIndex(index); }
    RunDiagnosticsPanel& Panel() { return *Tools().Panel(); }
    // Waits for a dialog's job to end, the windows going on meanwhile.
    template <typename Dialog>
    static void WaitFor(Dialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Running(); }, 120000));
        QApplication::processEvents();
    }
    static QString Resource(const char* name) { return QString(LUMBO_BIN_DIR) + "../Resources/" + name; }
};

TEST_F(QualityTools, PanelShowsEachSubModelsLastRunAndWhenItNoLongerHolds) {
    LoadExample(0);
    EXPECT_TRUE(Panel().Heading().contains("not run in this session"));
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Panel().Heading().contains("Sub-model 1 of 22")) << Panel().Heading().toStdString();
    EXPECT_TRUE(Panel().Figures().startsWith("pile-up ")) << Panel().Figures().toStdString();
    EXPECT_FALSE(Panel().Warnings().join(" ").contains("share one age"));

    // Elasticity 2 piles samples up: the warnings, in plain words.
    Type(Control::Elasticity, "2");
    Press("Run");
    ASSERT_FALSE(Panel().Warnings().isEmpty());
    EXPECT_TRUE(Panel().Warnings().join(" ").contains("share one age")) << Panel().Warnings().join("; ").toStdString();
    EXPECT_TRUE(Panel().Heading().contains("elasticity 2"));
    EXPECT_FALSE(Panel().Stale());

    // Each sub-model its own: the next one was never run, and points back to the warned one.
    Press("Next>>");
    EXPECT_TRUE(Panel().Heading().contains("Sub-model 2 of 22: not run in this session"))
        << Panel().Heading().toStdString();
    EXPECT_EQ(Panel().OthersWarned(), std::vector<int32_t>{1});
    Press("<<Previous");
    EXPECT_FALSE(Panel().Warnings().isEmpty());

    // A tie point added elsewhere keeps sub-model 1's run; one inside it takes the run away, undo gives it back.
    TiePointEditor& editor = main->TiePointMode();
    editor.AddTiePoint(120, 2800);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Panel().Heading().contains("Sub-model 1 of 23")) << Panel().Heading().toStdString();
    EXPECT_FALSE(Panel().Stale());
    editor.AddTiePoint(5, 150);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Panel().Heading().contains("not run in this session")) << Panel().Heading().toStdString();
    editor.Undo();
    EXPECT_FALSE(Panel().Warnings().isEmpty());
    EXPECT_FALSE(Panel().Stale());

    // Other values of the data: the run no longer describes what is shown.
    ShowPage(0);
    Press("Invert");
    EXPECT_TRUE(Panel().Stale());
    EXPECT_TRUE(Panel().Heading().contains("Stale")) << Panel().Heading().toStdString();
    EXPECT_TRUE(Panel().OthersWarned().empty());
}

// The advice to invert rests on the whole model and is shown whatever was
// run: Ex1's grey scale, as measured, runs opposite to the precession index;
// inverted it no longer does, and Ex0 never did.
TEST_F(QualityTools, PanelShowsTheWholeModelsInversionAdviceUntilTheDataAreInverted) {
    const QString advice = "The whole model: data and target run opposite over the whole model";
    const auto shown = [&] { return Panel().Warnings().join("; "); };
    LoadExample(0);
    EXPECT_FALSE(shown().contains(advice)) << shown().toStdString();

    LoadExample(1);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Panel().Heading().contains("not run in this session"));
    EXPECT_TRUE(shown().startsWith(advice)) << shown().toStdString();
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(Panel().Warnings().filter(advice).size(), 1) << shown().toStdString();
    EXPECT_FALSE(shown().contains("Sub-model")) << shown().toStdString();

    ShowPage(0);
    Press("Invert");  // the data, chosen in the selector
    EXPECT_FALSE(shown().contains(advice)) << shown().toStdString();
}

TEST_F(QualityTools, ARefusalShowsItsAdviceUnderTheMessageAsItWas) {
    LoadExample(0);
    Type(Control::MinRate, "0.2");
    Type(Control::MaxRate, "0.1");
    QStringList advice;
    main->showMessage = [&](const QString& text) {
        messages << text;
        advice << main->MessageAdvice();
    };
    Press("Run");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "N_Local:0=0: Increase MaxV or decrease MinV!");
    ASSERT_EQ(advice.size(), 1);
    EXPECT_TRUE(advice[0].startsWith("Min Sed. Rate 0.2 is above Max Sed. Rate 0.1")) << advice[0].toStdString();
    EXPECT_TRUE(main->MessageAdvice().isEmpty());  // only while its message is shown

    // The real message box: the message as its text, the advice under it;
    // a later message without advice has none.
    main->showMessage = defaultShowMessage;
    QStringList texts, informative;
    std::vector<QMessageBox::Icon> icons;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            informative << box->informativeText();
            icons.push_back(box->icon());
            box->accept();
        }
    });
    closer.start();
    Press("Run");
    Type(Control::DataInterval, "abc");
    Press("Next>>");
    closer.stop();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], messages[0]);
    EXPECT_EQ(informative[0], advice[0]);
    EXPECT_EQ(icons[0], QMessageBox::Warning);
    EXPECT_TRUE(informative[1].isEmpty()) << informative[1].toStdString();
}


TEST_F(QualityTools, RatesFromTheTiePointsForOneOrAllSubModels) {
    LoadExample(0);
    Press("Next>>");  // sub-model 2
    const std::vector<SubModelSettings> before = state.subModelSettings;
    std::optional<RateBandChoice> answer;
    int asked = 0;
    Tools().askRateBand = [&](const RateBandChoice&, int current, int count) {
        ++asked;
        EXPECT_EQ(current, 2);
        EXPECT_EQ(count, 22);
        return answer;
    };
    Press("Rates from tie points...");  // cancelled: nothing changes
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state.subModelSettings, before);

    // The current sub-model only, from its own two tie points: shown in the controls.
    answer = RateBandChoice{0.5, 2, false, false};
    Press("Rates from tie points...");
    const double own = SubModelMeanRate(state, 2);
    EXPECT_EQ(state.subModelSettings[1].minRate, RoundTo4(0.5 * own));
    EXPECT_EQ(state.subModelSettings[1].maxRate, RoundTo4(2 * own));
    EXPECT_EQ(Text(Control::MinRate).toStdString(), FormatGeneral(RoundTo4(0.5 * own)));
    EXPECT_EQ(Text(Control::MaxRate).toStdString(), FormatGeneral(RoundTo4(2 * own)));
    EXPECT_EQ(state.subModelSettings[0], before[0]);
    EXPECT_EQ(state.subModelSettings[2], before[2]);
    EXPECT_TRUE(Status().contains("sub-model 2")) << Status().toStdString();

    // All of them, from the whole model's mean rate; navigation shows each one's.
    answer = RateBandChoice{0.25, 4, true, true};
    Press("Rates from tie points...");
    const double whole = WholeModelMeanRate(state);
    for (const SubModelSettings& p : state.subModelSettings) {
        EXPECT_EQ(p.minRate, RoundTo4(0.25 * whole));
        EXPECT_EQ(p.maxRate, RoundTo4(4 * whole));
    }
    Press("Next>>");
    EXPECT_EQ(Text(Control::MinRate).toStdString(), FormatGeneral(RoundTo4(0.25 * whole)));
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

TEST_F(QualityTools, InvertFlipsTheChosenSeriesAndBackToOriginalUndoesIt) {
    LoadExample(0);
    const std::vector<double> data = state.dataValues, target = state.targetValues;
    // Both series are standardised again afterwards: equal to the last bits.
    auto expectScaled = [](const std::vector<double>& now, const std::vector<double>& was, double sign) {
        ASSERT_EQ(now.size(), was.size());
        for (size_t k = 0; k < was.size(); ++k) ASSERT_NEAR(now[k], sign * was[k], 1e-12) << k;
    };
    ChooseSeries(0);
    Press("Invert");
    expectScaled(state.dataValues, data, -1);
    expectScaled(state.targetValues, target, 1);
    EXPECT_TRUE(Status().startsWith("Data inverted")) << Status().toStdString();
    Press("BackToOriginal");
    EXPECT_EQ(state.dataValues, data);

    ChooseSeries(1);
    Press("Invert");
    expectScaled(state.targetValues, target, -1);
    expectScaled(state.dataValues, data, 1);
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

TEST_F(QualityTools, CheckSettingsShowsTheFoldTableWithTheClosingLine) {
    LoadExample(0);
    Type(Control::WindowLength, "5");
    Pick(Control::CostMethod, 1);  // Correlation
    Press("Check settings...");
    CheckDialog* dialog = Tools().LastCheck();
    WaitFor(dialog);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Settings->text().contains("Window length 5, Cost method Correlation"))
        << dialog->Settings->text().toStdString();

    // The table and the line "lumbo-cli check" gives for the same settings.
    const auto number = [this](Control control) { return *ParseDecimal(Text(control).toStdString()); };
    SettingsOverrides settings;
    settings.interval = number(Control::DataInterval);
    settings.minRate = number(Control::MinRate);
    settings.maxRate = number(Control::MaxRate);
    settings.window = 5;
    settings.method = 1;
    settings.elasticity = number(Control::Elasticity);
    settings.hiatuses = false;
    const LeaveOneOut expected = RunLeaveOneOut(TakeSnapshot(state, main->EngineView()), settings, 1);
    ASSERT_EQ(dialog->Table->rowCount(), 21);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(dialog->Table->horizontalHeaderItem(c)->text(), kFoldColumns[c]);
    for (int r = 0; r < 21; ++r) {
        const std::vector<std::string> row = FoldRow(expected.folds[static_cast<size_t>(r)]);
        for (int c = 0; c < 7; ++c) EXPECT_EQ(dialog->Table->item(r, c)->text().toStdString(), row[static_cast<size_t>(c)]);
    }
    EXPECT_EQ(dialog->Closing().toStdString(), LeaveOneOutLine(expected, "ka"));
    EXPECT_TRUE(QRegularExpression("^Leave-one-out: Lumbo RMS \\S+ ka, linear RMS 19.95 ka over 21 folds$")
                    .match(dialog->Closing())
                    .hasMatch())
        << dialog->Closing().toStdString();
    dialog->CloseButton->click();
    EXPECT_FALSE(dialog->isVisible());

    // Two tie points leave nothing to drop.
    testing::TempDir dir;
    dir.Write("two.txt", "0.79 12\n202.16 5317.9\n");
    main->Guarded([&] { main->Loading().LoadTimeModel(QString::fromStdString(dir.File("two.txt"))); });
    EXPECT_FALSE(Enabled("Check settings..."));
    EXPECT_FALSE(Enabled("Sweep..."));
    main->Guarded([&] { Tools().CheckClick(); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("at least three tie points")) << Messages();
}


TEST_F(QualityTools, SweepOfASmallGridDrawsTheBandAndSavesItsRecommendation) {
    LoadExample(0);
    // A run stores its own rates and ages; the sweep still starts from the
    // time model's defaults and linear ages, as on the files freshly loaded.
    Type(Control::MinRate, "0.01");
    Press("Run");
    Press("Sweep...");
    SweepDialog* dialog = Tools().LastSweep();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Grid->text(), kDefaultGridText);
    EXPECT_TRUE(dialog->Plan->text().startsWith("60 settings (12 left out")) << dialog->Plan->text().toStdString();
    dialog->Grid->setText("band=0.5-2;window=x");
    EXPECT_TRUE(dialog->Plan->text().contains("window")) << dialog->Plan->text().toStdString();
    EXPECT_FALSE(dialog->RunButton->isEnabled());
    // A grid of 10^9 settings (1000 windows x 1000 elasticities x 250 bands
    // x 2 x 2) is counted and refused as it is typed, never made.
    QStringList windows, bands;
    for (int k = 2; k <= 1001; ++k) windows << QString::number(k);
    for (int k = 1; k <= 250; ++k) bands << QString("%1-%2").arg(k).arg(k + 2);
    dialog->Grid->setText("window=" + windows.join(",") + ";elasticity=" + windows.join(",") + ";band=" +
                          bands.join(",") + ";hiatuses=off,on;method=euclide,correlation");
    EXPECT_TRUE(dialog->Plan->text().startsWith("The grid has 1000000000 settings")) << dialog->Plan->text().toStdString();
    EXPECT_FALSE(dialog->RunButton->isEnabled());
    const std::string grid = "band=default,0.5-2;window=1,5;method=euclide";
    dialog->Grid->setText(QString::fromStdString(grid));
    EXPECT_EQ(dialog->Plan->text(), "4 settings, each the whole model and 21 leave-one-out folds: 88 alignments");
    Click(dialog->RunButton);
    WaitFor(dialog);
    ASSERT_TRUE(dialog->HasResult()) << dialog->Verdict->text().toStdString();
    ASSERT_TRUE(messages.isEmpty()) << Messages();

    testing::LoadedState fresh;
    fresh.Load(ReadAll(Resource("data_ex0.txt")), ReadAll(Resource("target_ex0.txt")),
               ReadAll(Resource("tmodel_ex0.txt")));
    const std::vector<SettingsOverrides> settings = ExpandGrid(ParseGrid(grid));
    const ModelSnapshot snapshot = TakeSnapshot(fresh.state, fresh.view);
    const SweepResult expected = RunSweep(snapshot, settings, 1);
    const Recommendation recommendation = Recommend(expected);

    EXPECT_EQ(dialog->Table->rowCount(), 4);
    EXPECT_TRUE(dialog->Verdict->text().contains(QString::fromStdString(recommendation.explanation).toHtmlEscaped()));
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("sweep.csv"));
    Click(dialog->SaveTableButton);
    EXPECT_EQ(ReadAll(nextFile), SweepTableCsv(expected, recommendation));
    nextFile = QString::fromStdString(dir.File("ages.txt"));
    Click(dialog->SaveAgesButton);
    SaveRecommendedResult(snapshot, recommendation, dir.File("expected_ages.txt"));
    EXPECT_EQ(ReadAll(nextFile), ReadAll(QString::fromStdString(dir.File("expected_ages.txt"))));
    EXPECT_TRUE(Status().contains("ages.txt")) << Status().toStdString();

    // The band: min to max age at every depth, named for what it is.
    const SettingsSpread spread = ComputeSpread(expected);
    ASSERT_GT(spread.settings, 0);
    const SpreadBand& band = Tools().Band();
    ASSERT_TRUE(band.Shown());
    ASSERT_EQ(band.Upper->dataCount(), static_cast<int>(spread.depths.size()));
    for (size_t k = 0; k < spread.depths.size(); k += 53) {
        EXPECT_EQ(band.Lower->data()->at(static_cast<int>(k))->value, spread.minAges[k]);
        EXPECT_EQ(band.Upper->data()->at(static_cast<int>(k))->value, spread.maxAges[k]);
    }
    EXPECT_TRUE(band.Name().startsWith("Sensitivity to settings")) << band.Name().toStdString();
    EXPECT_TRUE(band.Upper->visible() && Chart(ChartId::TimeModelChart)->legend->hasItemWithPlottable(band.Upper));

    // Closed and opened again on the same model: the same results.
    dialog->CloseButton->click();
    EXPECT_TRUE(band.Shown());
    Press("Sweep...");
    EXPECT_EQ(Tools().LastSweep(), dialog);
    EXPECT_TRUE(dialog->HasResult());
    dialog->CloseButton->click();

    // Other data values: the band goes, and a new sweep starts afresh.
    ShowPage(0);
    Press("Invert");
    EXPECT_FALSE(band.Shown());
    Press("Sweep...");
    EXPECT_NE(Tools().LastSweep(), dialog);
    EXPECT_FALSE(Tools().LastSweep()->HasResult());
    Tools().LastSweep()->CloseButton->click();
}

// "Check settings..." says what it does in the status bar, in place of what
// an earlier sweep left there.
TEST_F(QualityTools, CheckSettingsReplacesTheSweepsStatus) {
    LoadExample(0);
    main->Status().ShowState("Sweep cancelled: 3 settings finished, no recommendation");
    Press("Check settings...");
    CheckDialog* check = Tools().LastCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(Status(), "Checking the settings of sub-model 1 (leave-one-out)...");
    check->CancelButton->click();
    WaitFor(check);
    EXPECT_EQ(Status(), "Check of the settings of sub-model 1 cancelled");
    check->CloseButton->click();
}

// Every header of the sweep's table reads whole beside its sort arrow.
TEST_F(QualityTools, TheSweepTableShowsEveryHeaderWhole) {
    LoadExample(0);
    Press("Sweep...");
    SweepDialog* sweep = Tools().LastSweep();
    ASSERT_NE(sweep, nullptr);
    sweep->CancelButton->click();
    WaitFor(sweep);
    const QFontMetrics metrics(sweep->Table->horizontalHeader()->font());
    for (int c = 0; c < sweep->Table->columnCount(); ++c) {
        if (c == 6) continue;  // the reasons, cut short on purpose
        const QString header = sweep->Table->horizontalHeaderItem(c)->text();
        for (const QString& line : header.split('\n')) {
            EXPECT_GE(sweep->Table->columnWidth(c), metrics.horizontalAdvance(line) + 16) << header.toStdString();
        }
    }
    sweep->CloseButton->click();
}

TEST_F(QualityTools, CancelEndsTheCheckAndTheSweepEarly) {
    LoadExample(0);
    // The check: cancelled at its first finished fold, the folds run so far.
    Press("Check settings...");
    CheckDialog* check = Tools().LastCheck();
    ASSERT_NE(check, nullptr);
    check->CancelButton->click();
    WaitFor(check);
    EXPECT_TRUE(check->Result().cancelled);
    EXPECT_LT(check->Result().folds.size(), 21u);
    EXPECT_TRUE(check->Closing().contains("Cancelled: ")) << check->Closing().toStdString();
    check->CloseButton->click();

    // The sweep of the default grid: Cancel at the first progress.
    Press("Sweep...");
    SweepDialog* sweep = Tools().LastSweep();
    int reports = 0;
    QObject::connect(sweep->Progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && ++reports == 1) sweep->CancelButton->click();
    });
    Click(sweep->RunButton);
    EXPECT_FALSE(sweep->CloseButton->isEnabled());
    WaitFor(sweep);
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(sweep->HasResult());
    EXPECT_LT(sweep->Table->rowCount(), 60);
    EXPECT_TRUE(sweep->Verdict->text().startsWith("Cancelled: ")) << sweep->Verdict->text().toStdString();
    EXPECT_FALSE(sweep->SaveAgesButton->isEnabled());
    EXPECT_FALSE(Tools().Band().Shown());
    EXPECT_TRUE(sweep->CloseButton->isEnabled());

    // Closing during a run cancels it; the dialog goes once the run has ended.
    Click(sweep->RunButton);
    static_cast<QDialog*>(sweep)->reject();  // Esc, or the close button of the frame
    EXPECT_TRUE(sweep->isVisible());
    WaitFor(sweep);
    EXPECT_FALSE(sweep->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

}  // namespace
}  // namespace lumbo

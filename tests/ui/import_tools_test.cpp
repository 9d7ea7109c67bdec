// "Import..." and "Export ages at depths..." driven through the real
// windows: the dialog's preview, column choice and notes, its loads as data,
// target and time model, and the ages CSV of the result table.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>
#include <sstream>

#include "io/ages_table.h"
#include "ui/quality_tools.h"
#include "ui/posterior_tools.h"
#include "ui/posterior_dialog.h"
#include "posterior/posterior_files.h"
#include "posterior/posterior_model.h"
#include "core/numbers.h"
#include "io/table_import.h"
#include "support/temp_dir.h"
#include "ui/data_loading.h"
#include "ui/import_dialog.h"
#include "ui/import_tools.h"
#include "ui/status_line.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::TempDir;
using testing::Windows;

// Opens in binary mode so the CSV's line ends come back exactly as written; a file that cannot be
// opened yields an empty string, which the searches below then fail to match.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds a scratch directory and three fields that the dialog hook fills in while the dialog is
// open, so tests can check them after `Import` returns.
class ImportTools : public Windows {
protected:
    // Imports the file through the dialog, choosing the columns by their
    // place in the boxes and pressing the button `press` picks.
    void Import(const std::string& file, int position, int value,
                const std::function<QPushButton*(ImportDialog&)>& press) {
        // Set before the click so the open-file step hands back this path instead of showing a
        // file dialog.
        nextFile = QString::fromStdString(file);
        // The hook captures `position`, `value` and `press` by reference, which works only because
        // the click below runs the hook before `Import` returns; each call replaces the previous
        // hook.
        main->Import().runImportDialog = [&](ImportDialog& dialog) {
            dialog.PositionBox->setCurrentIndex(position);
            dialog.ValueBox->setCurrentIndex(value);
            seen = dialog.Report();
            previewRows = dialog.Preview->rowCount();
            // Read before the press, so it shows whether a time-model load was offered given what
            // was loaded before this import.
            timeModelEnabled = dialog.TimeModelButton->isEnabled();
            press(dialog)->click();
            // After Cancel this is the rejected result, which the caller takes to mean that
            // nothing is loaded.
            return dialog.result();
        };
        main->Import().ImportButton->click();
    }
    TempDir dir;
    QString seen;
    // Stays zero unless the dialog actually ran.
    int previewRows = 0;
    bool timeModelEnabled = false;
};

TEST_F(ImportTools, TheDialogLoadsItsTableAsDataTargetAndTimeModel) {
    const std::string pangaea = std::string(LUMBO_TEST_DATA_DIR) + "/pangaea_style_607.tab";
    // Box indices 0 and 2 pick the same columns that the one-based request {"1", "3"} names below,
    // so the expected series comes from the library import and not from the dialog.
    Import(pangaea, 0, 2, [](ImportDialog& d) { return d.DataButton; });
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(previewRows, ImportDialog::kPreviewRows);
    EXPECT_FALSE(timeModelEnabled);  // no data and target yet
    EXPECT_TRUE(seen.contains("2 rows with a missing value dropped (lines 21, 39)")) << seen.toStdString();
    const ImportedSeries expected = ImportSeries(pangaea, SeriesImportRequest{"1", "3"});
    EXPECT_EQ(state.dataDepths, expected.series.positions);
    EXPECT_EQ(main->Loading().Sources().dataFile, QString::fromStdString(pangaea));
    EXPECT_EQ(main->Status().Message(), "Imported pangaea_style_607.tab as the data: 38 of 41 rows");

    std::string target = "age_ka;flag;value\n";
    // 401 rows (k = 0..400) with a text column in the middle, so column 2 is the numeric value and
    // the target count must be 401.
    for (int k = 0; k <= 400; ++k) target += std::to_string(k) + ";x;" + std::to_string(std::sin(k * 0.2)) + "\n";
    Import(dir.Write("target.csv", target), 0, 2, [](ImportDialog& d) { return d.TargetButton; });
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(state.targetCount, 401);

    // Data and target are loaded by now, so the hook records the time-model button as enabled and
    // this two-row file becomes two tie points.
    Import(dir.Write("tmodel.csv", "depth,age\n0.79,12\n6.67,140\n"), 0, 1,
           [](ImportDialog& d) { return d.TimeModelButton; });
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(timeModelEnabled);
    EXPECT_EQ(state.tieDepths, (std::vector<double>{0.79, 6.67}));
    EXPECT_TRUE(Button("Run")->isEnabled());

    // Cancel loads nothing.
    Import(dir.Write("other.csv", "a,b\n1,2\n3,4\n"), 0, 1, [](ImportDialog& d) { return d.CancelButton; });
    // The tie points are still the ones from the previous import, which shows that Cancel replaced
    // nothing.
    EXPECT_EQ(state.tieDepths, (std::vector<double>{0.79, 6.67}));
}

TEST_F(ImportTools, TheDialogSaysWhatStopsAnImportAndLoadsNothingThen) {
    const std::string noaa = std::string(LUMBO_TEST_DATA_DIR) + "/noaa_style_607.txt";
    ImportDialog dialog(main.get(), QString::fromStdString(noaa), false);
    EXPECT_TRUE(dialog.Layout->text().contains("Skipped 48 \"#\" metadata lines")) << dialog.Layout->text().toStdString();
    EXPECT_EQ(dialog.ValueBox->itemText(2), "3: d18O");
    // Index 3 is the column of sample labels; its cells are not numbers, so loading is refused and
    // the notes name the first cell that fails.
    dialog.ValueBox->setCurrentIndex(3);  // the sample labels
    EXPECT_FALSE(dialog.DataButton->isEnabled());
    EXPECT_TRUE(dialog.Notes->toPlainText().contains("line 50, column 4 \"sample\": \"607-41\" is neither a number"))
        << dialog.Notes->toPlainText().toStdString();
    dialog.ValueBox->setCurrentIndex(2);
    EXPECT_TRUE(dialog.DataButton->isEnabled());
    // The row header shows the row's line in the file, not its position in the preview.
    EXPECT_EQ(dialog.Preview->verticalHeaderItem(7)->text(), "57");
    EXPECT_EQ(dialog.Preview->item(7, 2)->toolTip(), "Dropped: a missing value");  // -999 as declared
    EXPECT_EQ(dialog.Preview->item(6, 2)->toolTip(), "");
    EXPECT_TRUE(dialog.Notes->toPlainText().contains("Missing-value marker \"-999\""));
    EXPECT_FALSE(dialog.TimeModelButton->isEnabled());

    // After the delimiter changes the table is parsed again; with no numeric column, loading stays
    // disabled.
    dialog.DelimiterBox->setCurrentIndex(2);  // comma: no table of numbers in it
    EXPECT_FALSE(dialog.DataButton->isEnabled());
}

// With a posterior drawn, the table carries its median and percentiles at
// the same depths, under the names of its intervals table.
TEST_F(ImportTools, ExportedAgesCarryThePosteriorDrawn) {
    LoadExample(0);
    Press("Posterior...");
    PosteriorDialog* dialog = main->Quality().Posterior().LastDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->Samples->setText("200");
    dialog->Seed->setText("7");
    dialog->Paths->setText("5");
    dialog->RunButton->click();
    // Waits up to two minutes for the sampling to finish; processEvents then delivers whatever the
    // dialog posts when it ends.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Running(); }, 120000));
    QApplication::processEvents();
    ASSERT_TRUE(dialog->HasResult());
    dialog->close();
    const posterior::SamplePosterior& sample = dialog->Model()->samples[5];
    // The sample's depth is written as the shortest text that reads back to the same double, so
    // the export hits that sample exactly; 500 adds a depth beyond the data.
    const std::string depths = dir.Write("depths.txt", posterior::ShortestText(sample.depth) + "\n500\n");
    const std::string out = dir.File("ages.csv");
    main->openFileDialog = [&](const QString&) { return QString::fromStdString(depths); };
    main->saveFileDialog = [&](const QString&) { return QString::fromStdString(out); };
    main->Import().ExportAgesAction->trigger();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const std::string csv = ReadAll(out);
    // Preceded by a newline because comment lines come before the header in the file.
    EXPECT_NE(csv.find("\ndepth,age,rate,age_median,age_p2.5,age_p16,age_p84,age_p97.5,rate_median,rate_p2.5,"
                       "rate_p97.5\n"),
              std::string::npos)
        << csv;
    // At a data sample: its own quantiles.
    EXPECT_NE(csv.find("," + posterior::ShortestText(sample.age.p50) + "," + posterior::ShortestText(sample.age.p2_5) + ","),
              std::string::npos)
        << csv;
}

TEST_F(ImportTools, ExportsTheAgesOfTheResultTableAtTheDepthsOfAFile) {
    LoadExample(0);
    ASSERT_TRUE(main->Import().ExportAgesAction->isEnabled());
    const std::string depths = dir.Write("samples.csv", "sample,depth_m\nA,1.5\nB,\nC,100\nD,500\n");
    const std::string out = dir.File("ages.csv");
    main->openFileDialog = [&](const QString&) { return QString::fromStdString(depths); };
    main->saveFileDialog = [&](const QString&) { return QString::fromStdString(out); };
    QStringList offered;
    // Accepts whichever column was proposed and keeps the list of offered labels for the check
    // below.
    main->Import().askDepthColumn = [&](const QStringList& columns, int proposed) {
        offered = columns;
        return columns[proposed];
    };
    main->Import().ExportAgesAction->trigger();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(offered, (QStringList{"column 1 \"sample\"", "column 2 \"depth_m\""}));

    const std::string csv = ReadAll(out);
    std::vector<double> d, t;
    // Columns 0 and 1 of the result table are depth and age.
    for (int32_t k = 0; k < state.dataCount; ++k) {
        d.push_back(state.result[k][0]);
        t.push_back(state.result[k][1]);
    }
    std::ostringstream rows;
    rows << "depth,age,rate\n";
    // Each depth is computed on its own and its header is cut off, so the exported rows must
    // match, byte for byte, rows computed by the library function.
    for (double at : {1.5, 100.0, 500.0}) {
        AgesAtDepths one = ComputeAgesAtDepths(d, t, {at}, {});
        rows << FormatAgesCsv({}, one).substr(std::string("depth,age,rate\n").size());
    }
    EXPECT_NE(csv.find(rows.str()), std::string::npos) << csv;
    for (const char* line : {"# data \"", "data_ex0.txt\": ", "# time model \"", "# depths \"", "# sub-model 22 (",
                             "# note: depths: 1 row with a missing depth dropped (line 3)",
                             "# note: 1 of 3 depths outside the result's depths"}) {
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\n" << csv;
    }
    // Three depths remain once row B is dropped.
    EXPECT_TRUE(main->Status().Message().startsWith("Ages at 3 depths saved to "));
}

}  // namespace
}  // namespace lumbo

// A chart's context menu: its series saved as CSV, the chart copied to the
// clipboard as an image, and its images saved at the size asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"
#include "ui/chart_csv.h"
#include "ui/chart_export.h"
#include "ui/lumbo_chart.h"

namespace lumbo {
namespace {

// Reads the file's raw bytes; a file that was never written gives an empty string, which the
// cancelled-save checks rely on.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small chart of two named series of different lengths, shown on screen,
// whose dialogs answer as the test says.
class ChartMenu : public ::testing::Test {
protected:
    // The three hooks stand in for the chart's dialogs: the save dialog records the proposed name
    // and answers nextFile, the size dialog records format and defaults and answers `answer` or
    // else the defaults, and warnings are collected rather than shown.
    void SetUp() override {
        chart.resize(500, 300);
        QCPCurve* data = chart.AddLineSeries(QPen(Qt::black));
        data->setName("Data, smoothed");
        chart.AddPoint(data, 0, 2);
        chart.AddPoint(data, 0.5, 0.1);
        chart.AddPoint(data, 1, -4.5);
        QCPCurve* target = chart.AddLineSeries(QPen(Qt::red));
        target->setName("Target");
        chart.AddPoint(target, 10, 1e-7);
        chart.AddPoint(target, 20, 3);
        chart.SetAxisTitles("Depth (m)", "Value");
        chart.Refresh();
        // Showing the chart and pumping events gives it its on-screen layout before any export
        // measures it.
        chart.show();
        QApplication::processEvents();
        chart.askSaveFile = [this](const QString&, const QString& proposed, const QString&) {
            proposals << proposed;
            return nextFile;
        };
        chart.askExportSize = [this](ChartFormat format, const ExportChoice& defaults) {
            asked.push_back({format, defaults});
            return answer ? std::optional<ExportChoice>(*answer) : std::optional<ExportChoice>(defaults);
        };
        chart.showWarning = [this](const QString& text) { warnings << text; };
    }
    // Finds a menu entry by its exact text; when none matches, it records a test failure and
    // returns nullptr.
    QAction* Entry(const QString& text) {
        for (QAction* a : menu.actions()) {
            if (a->text() == text) return a;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    LumboChart chart{"Data", "Data", 100};
    QMenu menu;
    testing::TempDir dir;
    QString nextFile;
    QStringList proposals, warnings;
    std::vector<std::pair<ChartFormat, ExportChoice>> asked;
    std::optional<ExportChoice> answer;  // none: the defaults accepted
};

TEST_F(ChartMenu, SavesTheSeriesAsCsvColumnsNamedBySeriesAndAxis) {
    // Titles holding a comma are quoted, each series takes an x and a y column, and the shorter
    // Target series leaves its two cells empty in the third row.
    const std::string expected =
        "\"Data, smoothed: Depth (m)\",\"Data, smoothed: Value\",Target: Depth (m),Target: Value\n"
        "0,2,10,1e-07\n"
        "0.5,0.1,20,3\n"
        "1,-4.5,,\n";
    EXPECT_EQ(ChartCsv(chart), expected);

    // The menu must be filled before Entry can find anything in it.
    chart.FillContextMenu(menu);
    QSignalSpy saved(&chart, &LumboChart::Saved);
    nextFile = QString::fromStdString(dir.File("chart.csv"));
    Entry("Save data as CSV...")->trigger();
    // Only a bare file name is proposed, with no folder.
    EXPECT_EQ(proposals, QStringList{"chart.csv"});
    EXPECT_EQ(ReadAll(dir.File("chart.csv")), expected);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();

    // A cancelled dialog writes nothing; a file that cannot be written is
    // shown, and the file before stays whole.
    nextFile.clear();
    // An empty nextFile acts as a cancelled dialog: nothing is written and the count of Saved
    // stays at one.
    Entry("Save data as CSV...")->trigger();
    EXPECT_EQ(saved.count(), 1);
    // A file inside a folder that does not exist cannot be opened; this gives exactly one warning
    // and leaves the earlier chart.csv unchanged.
    nextFile = QString::fromStdString(dir.File("no such folder/chart.csv"));
    Entry("Save data as CSV...")->trigger();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(ReadAll(dir.File("chart.csv")), expected);
}

TEST_F(ChartMenu, CopiesTheChartToTheClipboardAsAnImage) {
    QGuiApplication::clipboard()->clear();
    chart.FillContextMenu(menu);
    QSignalSpy copied(&chart, &LumboChart::Copied);
    Entry("Copy to clipboard")->trigger();
    EXPECT_EQ(copied.count(), 1);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    // The clipboard image has twice the export size on each side: two pixels to a point.
    EXPECT_EQ(image.size(), ExportSize(chart) * 2);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(ChartMenu, ImagesAreSavedAtTheSizeChosenAndTheDefaultsDrawAsBefore) {
    chart.FillContextMenu(menu);
    const QSize points = ExportSize(chart);

    // The defaults offered are the export's own size; accepted, the bytes are
    // those the export has always written.
    nextFile = QString::fromStdString(dir.File("default.png"));
    Entry("Save chart as PNG...")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, ChartFormat::Png);
    // For PNG the default offered is twice the point size at 192 dpi, i.e. 96 dpi doubled.
    EXPECT_EQ(asked[0].second, (ExportChoice{points * 2, 192}));
    // Rendering directly at the point size gives the bytes that accepting the defaults must
    // reproduce.
    const QByteArray before = RenderChart(chart, ChartFormat::Png, points);
    EXPECT_EQ(ReadAll(dir.File("default.png")), before.toStdString());

    struct Case {
        const char* file;
        ExportChoice choice;
    };
    // One small size with an odd width (301) at 96 dpi, and one large print size at 300 dpi.
    for (const Case& c : {Case{"small.png", {QSize(301, 200), 96}}, Case{"print.png", {QSize(900, 600), 300}}}) {
        answer = c.choice;
        nextFile = QString::fromStdString(dir.File(c.file));
        Entry("Save chart as PNG...")->trigger();
        const QImage image(nextFile, "PNG");
        EXPECT_EQ(image.size(), c.choice.size) << c.file;
        // Dots per metre times 0.0254 gives dots per inch: 300 dpi is stored as about 11811 dots
        // per metre, and the 0.5 tolerance absorbs rounding to whole dots per metre.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.choice.dpi, 0.5) << c.file;
        EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white)) << c.file;
    }

    // PDF and SVG: the size in points.
    answer = ExportChoice{QSize(400, 250), 192};
    nextFile = QString::fromStdString(dir.File("chart.svg"));
    Entry("Save chart as SVG...")->trigger();
    EXPECT_EQ(asked.back().first, ChartFormat::Svg);
    // For SVG the default is the point size itself, not doubled as it is for PNG.
    EXPECT_EQ(asked.back().second.size, points);
    // The chosen 400 by 250 becomes the SVG's viewBox unchanged; the 192 dpi does not scale it.
    EXPECT_NE(ReadAll(dir.File("chart.svg")).find("viewBox=\"0 0 400 250\""), std::string::npos);
    nextFile = QString::fromStdString(dir.File("chart.pdf"));
    Entry("Save chart as PDF...")->trigger();
    const std::string pdf = ReadAll(dir.File("chart.pdf"));
    const size_t box = pdf.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    // 11 is the length of "/MediaBox [", so the parsing starts at the first corner number.
    std::istringstream corners(pdf.substr(box + 11, 40));
    double x0 = -1, y0 = -1, x1 = 0, y1 = 0;
    corners >> x0 >> y0 >> x1 >> y1;
    EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 400, 250})) << pdf.substr(box, 40);

    // A size dialog cancelled writes nothing.
    chart.askExportSize = [](ChartFormat, const ExportChoice&) { return std::optional<ExportChoice>(); };
    nextFile = QString::fromStdString(dir.File("cancelled.png"));
    Entry("Save chart as PNG...")->trigger();
    // The cancelled size dialog is answered after the file name was given, yet no file appears, so
    // ReadAll returns empty.
    EXPECT_TRUE(ReadAll(dir.File("cancelled.png")).empty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
}

}  // namespace
}  // namespace lumbo

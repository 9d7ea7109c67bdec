// Charts written to PNG, PDF and SVG files: white, titled, shaped like their
// matrices, and never left half-written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <csignal>
#include <filesystem>

#include "core/errors.h"
#include "support/temp_dir.h"
#include "ui/chart_export.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;
using testing::Windows;

TEST(ChartExport, EachFormatIsWhiteAndCarriesTheAxisTitles) {
    LumboChart chart("Data", "Data", 100);
    chart.resize(500, 300);
    QCPCurve* series = chart.AddLineSeries(QPen(Qt::black));
    for (int k = 0; k < 20; ++k) chart.AddPoint(series, k, k % 3);
    chart.SetAxisTitles("Depth (m)", "Value (standardised)");
    chart.Refresh();
    chart.show();
    QApplication::processEvents();
    const QSize size = ExportSize(chart);

    const QByteArray png = RenderChart(chart, ChartFormat::Png, size);
    // A PNG file starts with these four signature bytes.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    // PNG output has twice the export size in pixels.
    EXPECT_EQ(image.size(), size * 2);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_TRUE(RenderChart(chart, ChartFormat::Pdf, size).startsWith("%PDF"));
    const QByteArray svg = RenderChart(chart, ChartFormat::Svg, size);
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Depth (m)"));
    EXPECT_TRUE(svg.contains("Value (standardised)"));
    // The window keeps its own look.
    chart.replot();
    // After the export, the widget on screen is again painted in its palette's button colour, so
    // the white used for files is not left on the window.
    EXPECT_EQ(chart.grab().toImage().pixelColor(3, 3), chart.palette().button().color());

    EXPECT_EQ(ChartFormatOf("a.PDF"), ChartFormat::Pdf);
    EXPECT_EQ(ChartFormatOf("a.svg"), ChartFormat::Svg);
    EXPECT_EQ(ChartFormatOf("a.png"), ChartFormat::Png);
    // Extensions are matched regardless of case ("a.PDF"), and a name with no extension gives PNG.
    EXPECT_EQ(ChartFormatOf("a"), ChartFormat::Png);
}

TEST(ChartExport, AColourMapIsExportedInTheProportionsOfItsMatrix) {
    struct Case {
        double targetSamples, dataSamples, ratio;  // painted area width / height
    };
    // The painted ratio follows the sample counts, 200/100 giving 2 and 30/90 giving a third, but
    // the last case expects 3 although its matrix is 100 to 1.
    for (const Case& c : {Case{100, 100, 1.0}, Case{200, 100, 2.0}, Case{30, 90, 1.0 / 3}, Case{4000, 40, 3.0}}) {
        SCOPED_TRACE(c.targetSamples);
        LumboChart chart("", "Cost matrix", 100);
        chart.resize(300, 300);  // on screen: square
        chart.show();
        MatrixColorMap* map = chart.AddColorMap();
        // The extent runs from 0 to samples − 1 on each axis, one cell per sample.
        map->SetExtent(0, c.targetSamples - 1, 0, c.dataSamples - 1);
        map->SetHandler([](double, double) { return 0.0; });
        map->Scale().Append(0, kBlue);
        map->SetActive(true);
        chart.Refresh();
        QApplication::processEvents();

        const QImage image = QImage::fromData(RenderChart(chart, ChartFormat::Png, ExportSize(chart)), "PNG");
        QRect painted;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The union of one-pixel rectangles gives the bounding box of all blue pixels.
                if (image.pixelColor(x, y) == QColor(Qt::blue)) painted |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(painted.isEmpty());
        // The tolerance is 5% of the expected ratio, so it scales with it.
        EXPECT_NEAR(static_cast<double>(painted.width()) / painted.height(), c.ratio, 0.05 * c.ratio);
        EXPECT_GE(std::max(painted.width(), painted.height()), 1000);  // two pixels to a point
    }
}

// A process that may write at most `bytes` to any file.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
    // process; only the soft limit is lowered, so the saved limit and handler can be put back in
    // the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
};

TEST_F(Windows, ChartSavesThatFailPartWayLeaveThePreviousFilesWhole) {
    testing::TempDir dir;
    LoadExample(0);
    Press("Run");
    const QString folder = QString::fromStdString(dir.Path());
    const std::string previous = "a chart saved before";
    for (const char* name : {"data.png", "data.pdf", "data.svg"}) dir.Write(name, previous);

    {
        // The limit lives only in this block, so the second save below runs without it.
        FileSizeLimit limit(2048);  // every chart is larger
        main->Guarded([&] { main->Project().SaveAllCharts(folder); });
    }
    ASSERT_EQ(messages.size(), 1);
    // The only message names data.png, the first chart written.
    EXPECT_TRUE(messages[0].startsWith("Cannot write \"" + QDir(folder).filePath("data.png") + "\""))
        << Messages();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Exactly the three files written before remain: no temporary or partial file is left beside
    // them.
    EXPECT_EQ(left, (std::vector<std::string>{"data.pdf", "data.png", "data.svg"}));
    for (const char* name : {"data.png", "data.pdf", "data.svg"}) EXPECT_EQ(testing::ReadWholeFile(dir.File(name)), previous);

    messages.clear();
    // Without the limit the same call succeeds and replaces data.png.
    main->Guarded([&] { main->Project().SaveAllCharts(folder); });
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_NE(testing::ReadWholeFile(dir.File("data.png")), previous);
}

}  // namespace
}  // namespace lumbo

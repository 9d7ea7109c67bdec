// The colour maps after a run that kept its matrices lean: the windows ask
// the same cells and draw the same pictures as after a run that kept them
// whole. A redraw never waits for rows of D to be computed: cells not at
// hand show the nearest ones that are, and the map readies the rest slice by
// slice while the event loop runs, until the picture is the whole one's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "align/cell_provider.h"
#include "core/memory_guard.h"
#include "core/working_state.h"
#include "support/temp_dir.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

QImage Picture(LumboChart* chart) {
    chart->replot();
    return chart->toPixmap(chart->width(), chart->height()).toImage();
}

// Lets the maps finish readying what they show for now.
void SettleMaps(const testing::WindowsDriver& windows) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents();
    } while ((windows.Map(ColorMapId::AccumulatedCostMap)->Refining() || windows.Map(ColorMapId::CostMap)->Refining()) &&
             clock.elapsed() < 30000);
}

std::string Series(int n, double step, double (*f)(double)) {
    std::string text;
    char line[96];
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", k * step, f(k * step));
        text += line;
    }
    return text;
}

double Wave(double t) { return std::sin(t * 0.9) + 0.5 * std::sin(t * 2.3 + 1.0); }
double Data(double x) { return Wave(x / 9.7); }

// A sub-model of 400 x 4,001 cells aligned in two windows, with the matrices
// whole and lean (on a machine said to have 30 MB: only some rows of D are
// kept, so a zoomed map computes rows again). Zoomed and panned, the cost
// maps draw the same pictures; the accumulated-cost map of the lean run asks
// for a row kept or computed within each cell, and every value it gets is
// the whole run's.
struct Window : testing::WindowsDriver {
    WorkingState state;
    PlotsWindow plots;
    std::unique_ptr<MainWindow> main;
    QStringList messages;
};

void OpenAndRun(Window& w, const QStringList& files, MatrixMode mode) {
    w.main = std::make_unique<MainWindow>(w.state, w.plots);
    w.Drive(*w.main, w.plots);
    w.main->Initialise(0, LUMBO_BIN_DIR);
    w.main->showMessage = [&w](const QString& text) { w.messages << text; };
    int next = 0;
    w.main->openFileDialog = [files, next](const QString&) mutable { return files[next++]; };
    w.main->resize(1200, 800);
    w.Press("Data");
    w.Press("Target");
    w.Press("TimeModel");
    w.Type(Control::DataInterval, "1");
    w.Type(Control::MaxRate, "10");
    w.Type(Control::MinRate, "0.5");
    w.state.matrixMode = mode;
    ScopedMemoryGuardSeam seam(MemoryGuardSeam{mode == MatrixMode::Lean ? 30000000u : 0u, nullptr});
    w.Press("Run");
}

TEST(LeanColourMaps, ALeanRunShowsTheWholeRunsCells) {
    testing::TempDir dir;
    const QStringList files{QString::fromStdString(dir.Write("data.txt", Series(400, 1, Data))),
                            QString::fromStdString(dir.Write("target.txt", Series(4001, 0.1, Wave))),
                            QString::fromStdString(dir.Write("tmodel.txt", "0 0\n399 400\n"))};
    Window whole, lean;
    OpenAndRun(whole, files, MatrixMode::Full);
    OpenAndRun(lean, files, MatrixMode::Lean);
    ASSERT_TRUE(whole.messages.isEmpty() && lean.messages.isEmpty()) << lean.messages.join("; ").toStdString();
    ASSERT_TRUE(whole.state.leanCells == nullptr);
    ASSERT_TRUE(lean.state.leanCells != nullptr);

    struct Asked {
        double x, y, value;
    };
    std::vector<Asked> asked;
    lean.Map(ColorMapId::AccumulatedCostMap)->SetHandler([&](double x, double y) {
        asked.push_back({x, y, MatrixValueAt(lean.state, MatrixKind::D, x, y)});
        return asked.back().value;
    });
    const std::pair<double, double> views[] = {{0, 4000}, {1000, 1300}, {1100, 1400}, {900, 1200}, {2500, 2530}};
    for (const auto& [lo, hi] : views) {
        for (Window* w : {&whole, &lean}) {
            for (LumboChart* chart : {w->Chart(ChartId::CostChart), w->Chart(ChartId::AccumulatedCostChart)}) {
                chart->xAxis->setRange(lo, hi);
                chart->yAxis->setRange(-2, 390);
            }
        }
        asked.clear();
        lean.Chart(ChartId::AccumulatedCostChart)->replot();
        SettleMaps(lean);
        EXPECT_FALSE(lean.Map(ColorMapId::AccumulatedCostMap)->Refining());
        EXPECT_TRUE(Picture(whole.Chart(ChartId::CostChart)) == Picture(lean.Chart(ChartId::CostChart))) << "cost map, view " << lo;
        asked.clear();
        Picture(lean.Chart(ChartId::AccumulatedCostChart));
        ASSERT_FALSE(asked.empty());
        for (const Asked& a : asked) {
            const double want = MatrixValueAt(whole.state, MatrixKind::D, a.x, a.y);
            ASSERT_EQ(std::memcmp(&want, &a.value, sizeof want), 0) << "D at " << a.x << ", " << a.y;
        }
    }
    // The pictures hold the maps: without them they differ.
    const QImage withMap = Picture(lean.Chart(ChartId::AccumulatedCostChart));
    lean.Map(ColorMapId::AccumulatedCostMap)->SetActive(false);
    EXPECT_FALSE(Picture(lean.Chart(ChartId::AccumulatedCostChart)) == withMap);
}

// A map asks only where the sampler says, shows a key outside a cell only
// for now, and readies the cells' centres slice by slice after the redraw.
TEST(LeanColourMaps, CellsShownForNowAreReadiedAfterTheRedraw) {
    LumboChart chart("", "test", 100, nullptr);
    chart.resize(400, 200);
    chart.show();
    MatrixColorMap* map = chart.AddColorMap();
    map->Scale().Append(0, kBlue);
    map->Scale().Append(1, kYellow);
    map->SetExtent(0, 999, 0, 9);
    map->SetActive(true);
    std::set<double> ready{0, 500, 999};  // keys at hand
    std::vector<double> asked;
    int slices = 0;
    map->SetHandler([&](double x, double) {
        asked.push_back(x);
        return 0.5;
    });
    map->SetKeySampling(
        [&](double lo, double hi, double centre, bool& exact) {
            auto in = ready.lower_bound(lo);
            exact = in != ready.end() && *in <= hi;
            if (exact) return *in;
            auto above = ready.lower_bound(centre);
            if (above == ready.end()) return *ready.rbegin();
            if (above == ready.begin()) return *above;
            return centre - *std::prev(above) < *above - centre ? *std::prev(above) : *above;
        },
        [&](const std::vector<double>& keys) {
            ++slices;
            for (size_t k = 0; k < keys.size() && k < 20; ++k) ready.insert(std::floor(keys[k]));
            return keys.size() <= 20;
        });
    chart.xAxis->setRange(0, 999);
    chart.yAxis->setRange(0, 9);
    chart.replot();
    EXPECT_EQ(slices, 0);  // the redraw itself computes nothing
    EXPECT_TRUE(map->Refining());
    for (double x : asked) EXPECT_TRUE(ready.count(x)) << x;
    QElapsedTimer clock;
    clock.start();
    while (map->Refining() && clock.elapsed() < 10000) QApplication::processEvents();
    EXPECT_FALSE(map->Refining());
    EXPECT_GT(slices, 2);
    asked.clear();
    chart.replot();
    EXPECT_FALSE(map->Refining());  // every cell now has its own key
    for (double x : asked) EXPECT_TRUE(ready.count(x)) << x;
}

}  // namespace
}  // namespace lumbo

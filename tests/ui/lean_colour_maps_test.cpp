// The colour maps after a run that kept its matrices lean: the windows ask
// the same cells and draw the same pictures as after a run that kept them
// whole; a map asks where the cells are at hand, all of them readied first.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <QPushButton>
#include <memory>
#include <vector>

#include "core/working_state.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"

namespace lumbo {
namespace {

QImage Picture(LumboChart* chart) {
    chart->replot();
    return chart->toPixmap(chart->width(), chart->height()).toImage();
}

TEST(LeanColourMaps, ALeanRunDrawsTheMatricesAsAWholeOneDoes) {
    WorkingState state;
    TForm2 plots;
    TForm1 main(state, plots);
    main.FormCreate(0, LUMBO_BIN_DIR);
    QStringList messages;
    main.showMessage = [&messages](const QString& text) { messages << text; };
    main.resize(1200, 800);
    main.ComboBox1->setCurrentIndex(0);
    main.Guarded([&] { main.ComboBox1Select(0); });

    std::vector<QImage> pictures[2];
    for (MatrixMode mode : {MatrixMode::Full, MatrixMode::Lean}) {
        state.Matrices = mode;
        main.Button4->click();
        ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
        EXPECT_EQ(state.LeanCells != nullptr, mode == MatrixMode::Lean);
        for (LumboChart* chart : {main.Chart4, main.Chart5}) {
            chart->xAxis->setRange(3.3, state.N_Target1 * 0.6);  // zoomed and panned
            chart->yAxis->setRange(-2, state.N_Data1 * 0.8);
            pictures[mode == MatrixMode::Lean].push_back(Picture(chart));
        }
    }
    ASSERT_EQ(pictures[0].size(), 2u);
    EXPECT_TRUE(pictures[0][0] == pictures[1][0]) << "cost map";
    EXPECT_TRUE(pictures[0][1] == pictures[1][1]) << "accumulated-cost map";
    // The pictures hold the maps: without them they differ.
    main.Chart5ColorMapSeries1->SetActive(false);
    EXPECT_FALSE(Picture(main.Chart5) == pictures[1][1]);
}

TEST(LeanColourMaps, AMapAsksWhereTheSamplerSaysAfterReadyingEveryKey) {
    LumboChart chart("", "test", 100, nullptr);
    chart.resize(400, 200);
    chart.show();
    MatrixColorMap* map = chart.AddColorMap();
    map->Scale().Append(0, kBlue);
    map->Scale().Append(1, kYellow);
    map->SetExtent(0, 999, 0, 9);
    map->SetActive(true);
    std::vector<double> asked, prepared;
    int preparedCalls = 0;
    map->SetHandler([&](double x, double) {
        asked.push_back(x);
        return 0.5;
    });
    // Cells two keys wide or more are asked at an even key in them.
    auto sampler = [](double lo, double hi, double centre) {
        const double even = std::floor(hi / 2) * 2;
        return even >= lo ? even : centre;
    };
    map->SetKeySampling(sampler,
                        [&](const std::vector<double>& keys) {
                            ++preparedCalls;
                            EXPECT_TRUE(asked.empty());  // before any cell is asked
                            prepared = keys;
                        });
    chart.xAxis->setRange(0, 999);
    chart.yAxis->setRange(0, 9);
    chart.replot();
    EXPECT_EQ(preparedCalls, 1);
    ASSERT_FALSE(asked.empty());
    for (double x : asked) {
        EXPECT_NE(std::find(prepared.begin(), prepared.end(), x), prepared.end()) << x;
        EXPECT_EQ(x, std::floor(x / 2) * 2) << x;  // under 500 pixels for 1000 keys: every cell holds one
    }
}

}  // namespace
}  // namespace lumbo

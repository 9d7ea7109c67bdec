// lumbo-desktop-bench: the desktop program on one long run, through its real
// windows, as a user drives it: how long the event loop waits between two of
// its turns during the run, how soon "Stop" ends it, and how long each colour
// map takes to redraw when zoomed and panned on the finished run, and until
// the cells it shows for now are all its own.
//
//   lumbo-desktop-bench DATA TARGET TMODEL INTERVAL MAXRATE MINRATE
//                       [full|lean|auto [STOP_AFTER_SECONDS]]
//
// Without a display it runs on the offscreen platform. A stop after 0
// seconds skips the stopped run.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop/startup.h"
#include "core/working_state.h"
#include "ui/data_loading.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"
#include "ui/run_controller.h"

namespace {

using lumbo::MainWindow;

struct RunFigures {
    double seconds = 0;       // from "Run" to the end of the run
    double stopSeconds = -1;  // from "Stop" to the end of the run
    double longestGap = 0;    // between two turns of the event loop, seconds
    double longestGapAt = 0;  // when it began, seconds from "Run"
    double gap99 = 0;
    size_t turns = 0;
};

// Presses "Run" with a timer ticking every 10 ms; "Stop" after stopAfter
// seconds when that is positive.
RunFigures TimedRun(MainWindow& main, double stopAfter) {
    RunFigures f;
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(clock.nsecsElapsed()); });
    qint64 stopAt = -1;
    QTimer stopper;
    stopper.setSingleShot(true);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        stopAt = clock.nsecsElapsed();
        main.Runs().StopClicked();
    });
    clock.start();
    ticker.start();
    if (stopAfter > 0) stopper.start(static_cast<int>(stopAfter * 1000));
    // The run goes on its own thread: the event loop turns until it has ended.
    main.Guarded([&] { main.Runs().RunClicked(); });
    if (main.Runs().Running()) {
        QEventLoop loop;
        QObject::connect(&main.Runs(), &lumbo::RunController::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const qint64 end = clock.nsecsElapsed();
    ticker.stop();
    stopper.stop();
    f.seconds = end / 1e9;
    if (stopAt >= 0) f.stopSeconds = (end - stopAt) / 1e9;
    std::vector<double> gaps;
    qint64 previous = 0;
    for (size_t k = 0; k <= ticks.size(); ++k) {
        const qint64 now = k < ticks.size() ? ticks[k] : end;
        gaps.push_back((now - previous) / 1e9);
        if (gaps.back() > f.longestGap) {
            f.longestGap = gaps.back();
            f.longestGapAt = previous / 1e9;
        }
        previous = now;
    }
    std::sort(gaps.begin(), gaps.end());
    f.turns = ticks.size();
    if (!gaps.empty()) f.gap99 = gaps[gaps.size() * 99 / 100];
    return f;
}

void Print(const char* what, const RunFigures& f) {
    std::printf("%-10s run %.2f s; event loop: %zu turns, longest wait %.3f s (from %.2f s), 99th percentile %.3f s",
                what, f.seconds, f.turns, f.longestGap, f.longestGapAt, f.gap99);
    if (f.stopSeconds >= 0) std::printf("; Stop ended the run after %.3f s", f.stopSeconds);
    std::printf("\n");
}

struct Redrawn {
    double redraw;   // the redraw itself
    double settled;  // until the cells shown for now are all the cell's own
    double longestWait;  // of the event loop meanwhile
};

Redrawn Redraw(lumbo::LumboChart* chart, lumbo::MatrixColorMap* map) {
    QElapsedTimer clock;
    clock.start();
    chart->replot(QCustomPlot::rpImmediateRefresh);
    Redrawn r{clock.nsecsElapsed() / 1e9, 0, 0};
    qint64 last = clock.nsecsElapsed();
    while (map->Refining()) {
        QApplication::processEvents();
        const qint64 now = clock.nsecsElapsed();
        r.longestWait = std::max(r.longestWait, (now - last) / 1e9);
        last = now;
    }
    r.settled = clock.nsecsElapsed() / 1e9;
    return r;
}

// Zoom on the target axis by factors of 4 around the middle, down to about
// 50 target samples in view; at each level the first redraw and two pans by
// a third of the view, each with the time until its cells are all exact.
void TimeRedraws(const char* name, lumbo::LumboChart* chart, lumbo::MatrixColorMap* map, int nTarget, int nData) {
    std::printf("%s (%d x %d cells): redraw / until every cell is its own, seconds\n", name, nTarget, nData);
    std::printf("  %14s %15s %15s %15s\n", "target samples", "first", "pan", "pan");
    chart->yAxis->setRange(0, nData - 1);
    double worstRedraw = 0, worstSettled = 0, worstWait = 0;
    for (double width = nTarget - 1; width >= 50; width /= 4) {
        double lo = (nTarget - 1) / 2.0 - width / 2;
        std::printf("  %14.0f", width);
        for (int step = 0; step < 3; ++step) {
            chart->xAxis->setRange(lo, lo + width);
            const Redrawn r = Redraw(chart, map);
            std::printf("   %5.3f / %5.3f", r.redraw, r.settled);
            worstRedraw = std::max(worstRedraw, r.redraw);
            worstSettled = std::max(worstSettled, r.settled);
            worstWait = std::max(worstWait, r.longestWait);
            lo += width / 3;
        }
        std::printf("\n");
    }
    std::printf("  slowest redraw %.3f s; slowest until exact %.3f s, the event loop waiting at most %.3f s meanwhile\n",
                worstRedraw, worstSettled, worstWait);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::cerr << "usage: lumbo-desktop-bench DATA TARGET TMODEL INTERVAL MAXRATE MINRATE "
                     "[full|lean|auto [STOP_AFTER_SECONDS]]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string folder = lumbo::ExecutableFolder();
    QApplication app(argc, argv);
    // The windows resolve relative names against the executable's folder.
    QStringList files;
    for (int k = 1; k <= 3; ++k) files << QFileInfo(QString::fromLocal8Bit(argv[k])).absoluteFilePath();
    const std::string mode = argc > 7 ? argv[7] : "auto";
    const double stopAfter = argc > 8 ? std::stod(argv[8]) : 5.0;

    lumbo::WorkingState state;
    lumbo::PlotsWindow plots;
    MainWindow main(state, plots);
    main.Initialise(0, QString::fromStdString(folder));
    int failures = 0;
    main.showMessage = [&failures](const QString& text) {
        ++failures;
        std::cerr << text.toStdString() << '\n';
    };
    // The long records this measures need more than most machines have:
    // started as a user who answers the question would.
    main.askLargeRun = [](const QString&) { return true; };
    main.resize(1400, 900);
    main.show();
    app.processEvents();

    int next = 0;
    main.openFileDialog = [&](const QString&) { return files[next++]; };
    main.Guarded([&] { main.Loading().DataClicked(); });
    main.Guarded([&] { main.Loading().TargetClicked(); });
    main.Guarded([&] { main.Loading().TimeModelClicked(); });
    main.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
    lumbo::QtView& view = main.EngineView();
    view.SetText(lumbo::Control::DataInterval, argv[4]);
    view.SetText(lumbo::Control::MaxRate, argv[5]);
    view.SetText(lumbo::Control::MinRate, argv[6]);
    state.matrixMode = mode == "full"   ? lumbo::MatrixMode::Full
                       : mode == "lean" ? lumbo::MatrixMode::Lean
                                        : lumbo::MatrixMode::Auto;
    if (failures > 0) return 1;

    if (stopAfter > 0) Print("stopped", TimedRun(main, stopAfter));
    Print("complete", TimedRun(main, 0));
    if (failures > 0) return 1;
    std::printf("matrices kept %s\n", state.leanCells ? "lean" : "whole");
    TimeRedraws("cost map", view.Chart(lumbo::ChartId::CostChart), view.ColorMap(lumbo::ColorMapId::CostMap),
                state.targetGridCount, state.gridCount);
    TimeRedraws("accumulated-cost map", view.Chart(lumbo::ChartId::AccumulatedCostChart),
                view.ColorMap(lumbo::ColorMapId::AccumulatedCostMap), state.targetGridCount, state.gridCount);
    return 0;
}

// lumbo-screenshots: opens both windows, aligns every sub-model of an example
// set as a user would ("Run", "Next>>", "Run", ...), runs a sub-model in the
// middle again, presses "Show Full Extent", and saves the result file and PNG
// pictures of both windows, of the whole screen and of every chart into a
// folder; then runs the
// default settings sweep and saves a picture of its dialog beside the main
// window with the sensitivity band; then the posterior of the sub-model in
// the middle, its dialog beside the main window and the plots window with
// the rate band; then turns the "Tie points" mode on and
// saves a picture of both windows in it; then loads the example set again,
// runs "Align all sub-models" and saves the main window beside its summary.
//
//   lumbo-screenshots [OUTPUT_FOLDER [EXAMPLE_INDEX]]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/desktop/startup.h"
#include "core/working_state.h"
#include "io/result_file.h"
#include "ui/align_all_summary.h"
#include "ui/data_loading.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/posterior_dialog.h"
#include "ui/posterior_tools.h"
#include "ui/project_commands.h"
#include "ui/qt_view.h"
#include "ui/quality_tools.h"
#include "ui/run_controller.h"
#include "ui/status_line.h"
#include "ui/sweep_dialog.h"
#include "ui/tie_point_editor.h"
#include "ui/time_model_panel.h"

namespace {

// Two pictures side by side on white.
QPixmap SideBySide(const QPixmap& left, const QPixmap& right) {
    constexpr int gap = 16;
    QPixmap both(left.width() + gap + right.width(), std::max(left.height(), right.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + gap, 0, right);
    painter.end();
    return both;
}

// Presses "Run" and lets the windows go on until the run has ended.
void RunAndWait(lumbo::MainWindow& main) {
    main.Guarded([&] { main.Runs().RunClicked(); });
    if (!main.Runs().Running()) return;
    QEventLoop loop;
    QObject::connect(&main.Runs(), &lumbo::RunController::Finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void Settle() {
    for (int k = 0; k < 20; ++k) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The default sweep run in its dialog, then the dialog beside the main
// window, whose time-model chart is zoomed in on the middle of the record so
// that the sensitivity band can be seen.
void SaveSweepShot(lumbo::MainWindow& main, const QString& file) {
    main.Guarded([&] { main.Quality().SweepClick(); });
    lumbo::SweepDialog* dialog = main.Quality().LastSweep();
    if (!dialog) return;
    dialog->resize(1240, 560);
    dialog->StartSweep();
    while (dialog->Running()) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    Settle();
    const QPixmap table = dialog->grab();
    dialog->CloseButton->click();
    const lumbo::WorkingState& state = main.State();
    const int middle = state.tiePointCount / 2;
    lumbo::LumboChart* chart = main.TimeModel().Chart();
    chart->xAxis->setRange(state.tieDepths[middle - 1], state.tieDepths[middle + 1]);
    chart->yAxis->setRange(state.tieTimes[middle - 1], state.tieTimes[middle + 1]);
    chart->replot(QCustomPlot::rpImmediateRefresh);
    Settle();
    SideBySide(table, main.grab()).save(file);
    chart->ResetZoom();
}

// The posterior of the current sub-model (1000 paths, 20 drawn) run in its
// dialog; the dialog beside the main window zoomed in on the sub-model, and
// the plots window with the rate band beside the main window.
void SavePosteriorShot(lumbo::MainWindow& main, lumbo::PlotsWindow& plots, const QString& file,
                       const QString& ratesFile) {
    main.Guarded([&] { main.Quality().Posterior().PosteriorClick(); });
    lumbo::PosteriorDialog* dialog = main.Quality().Posterior().LastDialog();
    if (!dialog) return;
    dialog->Start();
    while (dialog->Running()) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    Settle();
    const QPixmap shown = dialog->grab();
    dialog->CloseButton->click();
    const lumbo::WorkingState& state = main.State();
    const int k = state.currentSubModel;
    const double depthSpan = state.tieDepths[k] - state.tieDepths[k - 1];
    const double ageSpan = state.tieTimes[k] - state.tieTimes[k - 1];
    lumbo::LumboChart* chart = main.TimeModel().Chart();
    chart->xAxis->setRange(state.tieDepths[k - 1] - 0.05 * depthSpan, state.tieDepths[k] + 0.05 * depthSpan);
    chart->yAxis->setRange(state.tieTimes[k - 1] - 0.05 * ageSpan, state.tieTimes[k] + 0.05 * ageSpan);
    chart->replot(QCustomPlot::rpImmediateRefresh);
    lumbo::LumboChart* rates = plots.RateChart();
    rates->xAxis->setRange(state.tieTimes[k - 1] - 0.05 * ageSpan, state.tieTimes[k] + 0.05 * ageSpan);
    rates->replot(QCustomPlot::rpImmediateRefresh);
    Settle();
    SideBySide(shown, main.grab()).save(file);
    SideBySide(main.grab(), plots.grab()).save(ratesFile);
    chart->ResetZoom();
    rates->ResetZoom();
}

// Both windows side by side in the "Tie points" mode, zoomed in on a few
// sub-models, with a tie point selected and a depth picked on the data chart.
void SaveTiePointModeShot(lumbo::MainWindow& main, lumbo::PlotsWindow& plots, const QString& file) {
    const lumbo::WorkingState& state = main.State();
    const int middle = state.tiePointCount / 2;
    lumbo::TiePointEditor& editor = main.TiePointMode();
    editor.ModeAction->trigger();
    const double from = state.tieDepths[middle - 2], to = state.tieDepths[middle + 2];
    main.EngineView().FixRange(lumbo::ChartId::DataChart, from, to);
    main.EngineView().FixRange(lumbo::ChartId::DataTargetChart, state.tieTimes[middle - 2], state.tieTimes[middle + 2]);
    main.EngineView().RefreshCharts();
    // One tie point added inside the sub-model before the middle one, then
    // the next one begun.
    const auto between = [&](int k, double share) {
        return std::round((state.tieDepths[k] + (state.tieDepths[k + 1] - state.tieDepths[k]) * share) * 10) / 10;
    };
    const double age =
        std::round(state.tieTimes[middle - 1] + (state.tieTimes[middle] - state.tieTimes[middle - 1]) * 0.5);
    editor.AddTiePoint(between(middle - 1, 0.5), age);
    editor.Select(middle + 1);
    editor.PickDepth(between(middle + 1, 0.4));
    plots.Status().Bar()->clearMessage();  // the chart files saved before
    Settle();
    SideBySide(main.grab(), plots.grab()).save(file);
}

// The example set loaded afresh and "Align all sub-models" run, then the
// summary beside the main window.
void SaveAlignAllShot(lumbo::MainWindow& main, int example, const QString& file) {
    main.TiePointMode().SetMode(false);
    main.Guarded([&] { main.Loading().ExampleSetSelected(example); });
    main.Guarded([&] { main.Runs().AlignAllClicked(); });
    if (main.Runs().Running()) {
        QEventLoop loop;
        QObject::connect(&main.Runs(), &lumbo::RunController::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    lumbo::AlignAllSummaryDialog* summary = main.Runs().LastSummary();
    if (!summary) return;
    summary->resize(640, main.height());
    Settle();
    SideBySide(main.grab(), summary->grab()).save(file);
    summary->close();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = lumbo::ExecutableFolder();
    QApplication app(argc, argv);
    const QString output = QDir(argc > 1 ? QString(argv[1]) : QDir::currentPath()).absolutePath();
    const int example = argc > 2 ? QString(argv[2]).toInt() : 0;
    QDir().mkpath(output);

    lumbo::WorkingState state;
    lumbo::PlotsWindow plots;
    lumbo::MainWindow main(state, plots);
    main.Initialise(0, QString::fromStdString(folder));
    QStringList messages;
    main.showMessage = [&messages](const QString& text) {
        messages << text;
        std::cerr << text.toStdString() << '\n';
    };
    // The pictures go on from one example to the next without asking.
    main.askSaveBeforeReplacing = [](const QString&) { return QMessageBox::Discard; };
    lumbo::DispatchCommandLine(main, plots, {});
    main.show();
    app.processEvents();

    main.Guarded([&] { main.Loading().ExampleSetSelected(example); });
    auto* pages = main.findChild<QTabWidget*>("pages");
    pages->setCurrentIndex(1);
    const int subModels = state.tiePointCount - 1;
    for (int k = 1; k <= subModels; ++k) {
        RunAndWait(main);
        if (k < subModels) main.Guarded([&] { main.TimeModel().NextClicked(); });
    }
    // Back to a sub-model in the middle of the record, aligned again so the
    // matrix charts show it, then the whole span in the plots window.
    for (int k = subModels; k > (subModels + 1) / 2; --k) main.Guarded([&] { main.TimeModel().PreviousClicked(); });
    RunAndWait(main);
    main.Guarded([&] { main.TimeModel().FullExtentClicked(); });
    main.EngineView().RefreshCharts();
    for (int k = 0; k < 20; ++k) {
        app.processEvents();
        QThread::msleep(20);
    }

    // The mouse over a colour map and over the target chart: the status bars
    // show their read-outs.
    for (lumbo::LumboChart* chart : {main.EngineView().Chart(lumbo::ChartId::CostChart), plots.DataTargetChart()}) {
        const QPoint at = chart->axisRect()->rect().center() + QPoint(chart->axisRect()->width() / 6, 0);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
    }
    app.processEvents();

    const QString result = QDir(output).filePath("Lumbo_Result.txt");
    main.Guarded([&] { lumbo::SaveResult(state, result.toStdString()); });
    const QString mainShot = QDir(output).filePath("main_window.png");
    const QString plotsShot = QDir(output).filePath("plots_window.png");
    main.grab().save(mainShot);
    plots.grab().save(plotsShot);
    // The whole screen: both windows where they opened, to see that they fit.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(QDir(output).filePath("screen.png"));
    }
    pages->setCurrentIndex(0);
    app.processEvents();
    main.grab().save(QDir(output).filePath("main_window_data_page.png"));
    pages->setCurrentIndex(1);
    const QStringList charts = main.Project().SaveAllCharts(output, true);
    const QString sweepShot = QDir(output).filePath("sweep.png");
    SaveSweepShot(main, sweepShot);
    const QString posteriorShot = QDir(output).filePath("posterior.png");
    const QString posteriorRatesShot = QDir(output).filePath("posterior_rates.png");
    SavePosteriorShot(main, plots, posteriorShot, posteriorRatesShot);
    const QString tiePointShot = QDir(output).filePath("tie_point_mode.png");
    SaveTiePointModeShot(main, plots, tiePointShot);
    const QString alignAllShot = QDir(output).filePath("align_all.png");
    SaveAlignAllShot(main, example, alignAllShot);

    std::cout << "Aligned " << subModels << " sub-models of example set Ex" << example << "\n"
              << "Result:            " << result.toStdString() << "\n"
              << "Main window:       " << mainShot.toStdString() << "\n"
              << "Plots window:      " << plotsShot.toStdString() << "\n"
              << "Sweep:             " << sweepShot.toStdString() << "\n"
              << "Posterior:         " << posteriorShot.toStdString() << ", " << posteriorRatesShot.toStdString()
              << "\n"
              << "Tie-point mode:    " << tiePointShot.toStdString() << "\n"
              << "Align all:         " << alignAllShot.toStdString() << "\n"
              << "Charts:            " << charts.size() << " chart files (PNG, PDF, SVG) in " << output.toStdString() << "\n";
    return messages.isEmpty() ? 0 : 1;
}

/*
 * Holds the whole-core charts and a summary line in a top-level window owned by the main window,
 * and redraws both from the main window's working state. ShowWindow places the window on its first
 * showing, unless KeepPlace marked a restored place, then shows it and redraws. Sync redraws only
 * while the window is visible. SaveFigure redraws and replots before exporting, so the file
 * matches the state.
 */
#include "ui/whole_core_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "quality/whole_core_model.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/posterior_overlay.h"
#include "ui/posterior_tools.h"
#include "ui/quality_tools.h"
#include "ui/spread_band.h"
#include "ui/whole_core_charts.h"
#include "ui/whole_core_figure.h"

namespace lumbo {

QRect WholeCorePlacement(QSize wanted, QRect screen, QMargins frame) {
    // The size is clamped to the screen less the frame, and to at least one pixel. On a 1280 by
    // 800 screen at the origin with frame 4, 30, 4, 4, the window keeps 900 by 700 at x = 1280 - 4
    // - 900 = 376, y = 30.
    const int width = std::max(1, std::min(wanted.width(), screen.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(wanted.height(), screen.height() - frame.top() - frame.bottom()));
    return QRect(screen.right() + 1 - frame.right() - width, screen.top() + frame.top(), width, height);
}

WholeCoreWindow::WholeCoreWindow(MainWindow& main) : QWidget(&main, Qt::Window), main_(main) {
    setObjectName("WholeCoreWindow");
    setWindowTitle("Lumbo: Whole core");
    // It appears beside the main window without taking the focus from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 10);
    summary_ = new QLabel(this);
    summary_->setObjectName("wholeCoreSummary");
    layout->addWidget(summary_);
    charts_ = new WholeCoreCharts(this);
    layout->addWidget(charts_, 1);
    resize(900, 700);
}

void WholeCoreWindow::ShowWindow() {
    if (!placed_) {
        QScreen* screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QMargins frame(4, 30, 4, 4);
            const QRect place = WholeCorePlacement(QSize(900, 700), screen->availableGeometry(), frame);
            resize(place.size());
            // move places the frame, so the frame's top and left room is taken off the client
            // position.
            move(place.topLeft() - QPoint(frame.left(), frame.top()));
        }
        placed_ = true;
    }
    show();
    raise();
    Redraw();
}

void WholeCoreWindow::Sync() {
    if (isVisible()) Redraw();
}

void WholeCoreWindow::Redraw() {
    // A run owns the working state until it has ended; its end redraws.
    if (main_.RunInProgress()) return;
    const WholeCoreModel model = BuildWholeCoreModel(main_.State());
    std::vector<AgeBand> bands;
    // The two bands come in a fixed order, the spread band first and then the posterior overlay;
    // ShowBands matches them to its graphs by index.
    const SpreadBand& sweep = main_.Quality().Band();
    bands.push_back({sweep.Lower, sweep.Upper});
    const PosteriorAgeOverlay& posterior = main_.Quality().Posterior().AgeOverlay();
    bands.push_back({posterior.Lower, posterior.Upper});
    charts_->Label(main_.Units());
    charts_->Show(model, bands);
    // There is one sub-model between each pair of neighbouring tie points: n ties give n - 1, and
    // none or one give 0.
    const int subModels = std::max(0, static_cast<int>(model.tiePoints.size()) - 1);
    if (subModels == 0) {
        summary_->setText("Load data, target and time model, then align sub-models (\"Run\" or \"Align all "
                          "sub-models\").");
    } else if (model.alignedSubModels.empty()) {
        summary_->setText(QString("No sub-model of %1 aligned yet: the tie points alone. \"Run\" or \"Align all "
                                  "sub-models\" adds the aligned ages.")
                              .arg(subModels));
    } else {
        summary_->setText(QString("Aligned sub-models: %1 of %2 (those not aligned are left out)")
                              .arg(model.alignedSubModels.size())
                              .arg(subModels));
    }
}

QString WholeCoreWindow::Summary() const { return summary_->text(); }

void WholeCoreWindow::SaveFigure(const QString& fileName) {
    Redraw();
    // Each chart is replotted at once rather than queued, before the four are rendered into the
    // figure.
    for (LumboChart* chart : charts_->Charts()) chart->replot(QCustomPlot::rpImmediateRefresh);
    lumbo::SaveFigure(charts_->Charts(), fileName);
}

}  // namespace lumbo

#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace lumbo {

namespace {

constexpr int kGap = 8;
constexpr int kSmallestPlots = 480;  // below this the two share the width

}  // namespace

WindowPlan SideBySide(QSize mainSize, QSize plotsSize, QRect screen, QMargins frame) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int usable = screen.width() - 2 * frameWidth - kGap;
    int mainWidth = mainSize.width();
    int plotsWidth = plotsSize.width();
    if (mainWidth + plotsWidth > usable) {
        // The plots window gives way first, down to a useful width; then the
        // two share the screen, the main window scrolling its controls.
        plotsWidth = usable - mainWidth;
        if (plotsWidth < kSmallestPlots) {
            mainWidth = std::max(usable - kSmallestPlots, usable / 2);
            plotsWidth = usable - mainWidth;
        }
    }
    const int height = screen.height() - frameHeight;
    WindowPlan plan;
    plan.main = QRect(screen.left() + frame.left(), screen.top() + frame.top(), mainWidth,
                      std::min(mainSize.height(), height));
    plan.plots = QRect(plan.main.right() + 1 + frame.right() + kGap + frame.left(), screen.top() + frame.top(),
                       plotsWidth, std::min(plotsSize.height(), height));
    return plan;
}

void PlaceSideBySide(QWidget& main, QWidget& plots) {
    QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before a window is first shown its frame is unknown: room for a title bar.
    const QMargins frame(4, 30, 4, 4);
    const WindowPlan plan = SideBySide(main.size(), plots.size(), screen->availableGeometry(), frame);
    main.resize(plan.main.size());
    main.move(plan.main.topLeft() - QPoint(frame.left(), frame.top()));
    plots.resize(plan.plots.size());
    plots.move(plan.plots.topLeft() - QPoint(frame.left(), frame.top()));
}

}  // namespace lumbo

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
    // The plots window as tall as the main window: its three charts need the height.
    const QSize plotsSize(plots.width(), std::max(plots.height(), main.height()));
    const WindowPlan plan = SideBySide(main.size(), plotsSize, screen->availableGeometry(), frame);
    main.resize(plan.main.size());
    main.move(plan.main.topLeft() - QPoint(frame.left(), frame.top()));
    plots.resize(plan.plots.size());
    plots.move(plan.plots.topLeft() - QPoint(frame.left(), frame.top()));
}

WindowPlan Widened(QRect mainFrame, QRect plotsFrame, QRect screen, int extra) {
    WindowPlan plan{mainFrame, plotsFrame};
    if (extra <= 0) return plan;
    // Never past the screen's right edge.
    const int grow = std::max(0, std::min(extra, screen.right() - mainFrame.right()));
    QRect grown = mainFrame.adjusted(0, 0, grow, 0);
    if (plotsFrame.isEmpty() || !grown.intersects(plotsFrame)) {
        plan.main = grown;
        return plan;
    }
    if (plotsFrame.left() <= mainFrame.right()) return plan;  // not beside it on the right
    // The plots window keeps its right edge and gives up width down to a useful one.
    const int plotsWidth = std::min(plotsFrame.width(), kSmallestPlots);
    const int mainRight = std::max(mainFrame.right(), std::min(grown.right(), plotsFrame.right() - plotsWidth - kGap));
    plan.main = QRect(mainFrame.left(), mainFrame.top(), mainRight - mainFrame.left() + 1, mainFrame.height());
    const int plotsLeft = std::max(plotsFrame.left(), mainRight + 1 + kGap);
    plan.plots = QRect(plotsLeft, plotsFrame.top(), plotsFrame.right() - plotsLeft + 1, plotsFrame.height());
    return plan;
}

Widening WidenMainWindow(QWidget& main, QWidget& plots, int extra) {
    Widening w;
    QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    if (!screen) return w;
    const QRect mainFrame = main.frameGeometry();
    const QRect plotsFrame = plots.isVisible() ? plots.frameGeometry() : QRect();
    const WindowPlan plan = Widened(mainFrame, plotsFrame, screen->availableGeometry(), extra);
    w.added = plan.main.width() - mainFrame.width();
    if (w.added > 0) main.resize(main.width() + w.added, main.height());
    if (!plotsFrame.isEmpty() && plan.plots != plotsFrame) {
        w.plotsMoved = true;
        w.plotsBefore = plots.geometry();
        // The frame's edges around the client area stay as they are.
        w.plotsAfter = w.plotsBefore.adjusted(plan.plots.left() - plotsFrame.left(), 0,
                                              plan.plots.right() - plotsFrame.right(), 0);
        plots.setGeometry(w.plotsAfter);
    }
    return w;
}

void UndoWidening(QWidget& main, QWidget& plots, const Widening& w) {
    if (w.added > 0) main.resize(std::max(main.minimumWidth(), main.width() - w.added), main.height());
    if (w.plotsMoved && plots.geometry() == w.plotsAfter) plots.setGeometry(w.plotsBefore);
}

}  // namespace lumbo

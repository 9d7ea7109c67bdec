#pragma once
// Where the two windows open: side by side, the main window on the left at
// its designed size (narrower when the screen is), the plots window in the
// rest of the screen's width, both fitting the screen, so that neither
// covers the other.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace lumbo {

struct WindowPlan {
    QRect main;   // client areas; the frames lie around them
    QRect plots;
};

// `frame` is the room a window's title bar and borders take.
WindowPlan SideBySide(QSize mainSize, QSize plotsSize, QRect screen, QMargins frame);

// Applies SideBySide on the screen the main window is on.
void PlaceSideBySide(QWidget& main, QWidget& plots);

}  // namespace lumbo

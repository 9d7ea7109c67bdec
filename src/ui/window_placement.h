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

// The two windows' frames when the main window wants to grow `extra` pixels
// across (a panel opening in it): it grows as far as the screen leaves room
// for the plots window beside it on the right, the plots window keeping its
// right edge and narrowing to make room, down to a useful width. A plots
// window that the grown main window would not touch stays where it is; one
// elsewhere that it would cover keeps the main window from growing.
WindowPlan Widened(QRect mainFrame, QRect plotsFrame, QRect screen, int extra);

// What WidenMainWindow did, for UndoWidening.
struct Widening {
    int added = 0;             // pixels the main window grew
    bool plotsMoved = false;
    QRect plotsBefore, plotsAfter;  // the plots window's geometry before and after
};

// Grows the main window as Widened plans and moves the plots window aside.
Widening WidenMainWindow(QWidget& main, QWidget& plots, int extra);
// Narrows the main window again and gives the plots window its place back,
// unless the user has moved it since.
void UndoWidening(QWidget& main, QWidget& plots, const Widening& widening);

}  // namespace lumbo

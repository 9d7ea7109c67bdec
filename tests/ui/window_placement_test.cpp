// Where the two windows open.
#include <gtest/gtest.h>

#include "ui/window_placement.h"

namespace lumbo {
namespace {

// Each frame is the window plus its margins (8 pixels across). On 1920 pixels, 900 and 1012 take
// 1912; on 800, two frames of 396 take 792. Both frames must stay on the screen, apart, with the
// main one at the screen's top-left.
TEST(WindowPlacement, SideBySideWithinTheScreenAndNeverOverlapping) {
    const QSize mainSize(892, 720), plotsSize(1044, 570);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        QRect screen;
        int mainWidth, plotsWidth;
    };
    const Case cases[] = {
        {QRect(0, 0, 2560, 1440), 892, 1044},  // room for both as designed
        {QRect(0, 0, 1920, 1080), 892, 1004},  // the plots give way
        {QRect(0, 0, 1280, 800), 776, 480},    // down to a useful width
        {QRect(0, 0, 800, 600), 388, 388},     // then they share the screen
        {QRect(1920, 24, 1920, 1056), 892, 1004},  // a second screen, a top panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        const WindowPlan plan = SideBySide(mainSize, plotsSize, c.screen, frame);
        EXPECT_EQ(plan.main.width(), c.mainWidth);
        EXPECT_EQ(plan.plots.width(), c.plotsWidth);
        const QRect mainFrame = plan.main.marginsAdded(frame), plotsFrame = plan.plots.marginsAdded(frame);
        EXPECT_FALSE(mainFrame.intersects(plotsFrame));
        EXPECT_TRUE(c.screen.contains(mainFrame));
        EXPECT_TRUE(c.screen.contains(plotsFrame));
        EXPECT_EQ(mainFrame.topLeft(), c.screen.topLeft());
    }
}


// Widened grows the main window by up to 268 pixels and keeps the plots window's right edge: 908 +
// 1004 and 1168 + 744 both end at 1912. Growth stops once the plots are 480 wide, giving 212
// rather than 268.
TEST(WindowPlacement, AGrowingMainWindowKeepsThePlotsWindowBesideIt) {
    struct Case {
        const char* what;
        QRect screen, main, plots;
        int grown;       // pixels the main window grows by (of 268 wanted)
        QRect plotsAfter;
    };
    // A null rectangle stands for a hidden plots window; with nothing beside it, the main window
    // grows to the screen's edge, 1000 − 892 = 108.
    const QRect none;
    const Case cases[] = {
        {"room for both", QRect(0, 0, 2560, 1440), QRect(0, 0, 892, 700), QRect(908, 0, 1044, 600), 268,
         QRect(1168, 0, 784, 600)},
        {"the plots give way", QRect(0, 0, 1920, 1080), QRect(0, 0, 892, 700), QRect(908, 0, 1004, 600), 268,
         QRect(1168, 0, 744, 600)},
        {"down to a useful width", QRect(0, 0, 1600, 900), QRect(0, 0, 892, 700), QRect(908, 0, 684, 600), 212,
         QRect(1112, 0, 480, 600)},
        {"already at it", QRect(0, 0, 1280, 800), QRect(0, 0, 776, 700), QRect(784, 0, 480, 600), 0,
         QRect(784, 0, 480, 600)},
        {"plots elsewhere", QRect(0, 0, 2560, 1440), QRect(1000, 0, 892, 700), QRect(0, 0, 900, 600), 268,
         QRect(0, 0, 900, 600)},
        {"plots already over it", QRect(0, 0, 1920, 1080), QRect(0, 0, 892, 700), QRect(500, 0, 900, 600), 0,
         QRect(500, 0, 900, 600)},
        {"plots hidden, the screen's edge", QRect(0, 0, 1000, 800), QRect(0, 0, 892, 700), none, 108, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlan plan = Widened(c.main, c.plots, c.screen, 268);
        EXPECT_EQ(plan.main, c.main.adjusted(0, 0, c.grown, 0));
        EXPECT_EQ(plan.plots, c.plotsAfter);
        EXPECT_TRUE(c.screen.contains(plan.main));
        // The no-overlap check applies only where a plots window was given and started clear of
        // the main one.
        if (!c.plots.isEmpty() && !c.main.intersects(c.plots)) {
            EXPECT_FALSE(plan.main.intersects(plan.plots));
        }
    }
}

}  // namespace
}  // namespace lumbo

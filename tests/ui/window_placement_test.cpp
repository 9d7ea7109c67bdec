// Where the two windows open.
#include <gtest/gtest.h>

#include "ui/window_placement.h"

namespace lumbo {
namespace {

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

}  // namespace
}  // namespace lumbo

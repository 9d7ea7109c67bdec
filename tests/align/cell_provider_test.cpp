// The cell of a whole matrix under a chart point, as both colour maps read it.
#include <gtest/gtest.h>

#include <cmath>

#include "align/cell_provider.h"

namespace lumbo {
namespace {

TEST(MatrixCellAt, RoundsHalfUpAndClampsToTheGrid) {
    Matrix cost(5, 3);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 3; ++i) cost[j][i] = 10 * j + i;
    }
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, -0.4, 0.49), 0.0);
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, 2.5, 0), 30.0);
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, 99, 99), 42.0);
    // Counts larger than the matrix (after moving to a longer sub-model) never
    // index past it; a count of 0 gives index 0.
    EXPECT_EQ(MatrixCellAt(cost, 50, 30, 7, 7), 42.0);
    EXPECT_EQ(MatrixCellAt(cost, 0, 0, 3, 2), 0.0);
    EXPECT_TRUE(std::isnan(MatrixCellAt(Matrix(), 5, 3, 1, 1)));
}

}  // namespace
}  // namespace lumbo

// The rows of D a lean run keeps, counted for its memory plan without
// visiting them: the count is the number of rows the checkpoints hold.
#include "align/d_checkpoints.h"

#include <gtest/gtest.h>

#include <random>

namespace lumbo {
namespace {

TEST(DCheckpoints, RowsForCountsExactlyTheRowsHeld) {
    std::mt19937 random(15);
    std::uniform_int_distribution<int32_t> rows(0, 3000), small(1, 60);
    for (int trial = 0; trial < 400; ++trial) {
        const int32_t nTarget = rows(random);
        const int32_t nLocal = trial % 5 == 0 ? 0 : small(random);
        LeanSpacing spacing;
        spacing.checkpointInterval = trial % 7 == 0 ? 1 : small(random) * (trial % 3 + 1);
        spacing.sampleStride = trial % 11 == 0 ? nTarget + 5 : small(random);
        const DCheckpoints checkpoints(nTarget, 1, nLocal, spacing);
        int64_t held = 0;
        for (int32_t j = 0; j < nTarget; ++j) held += checkpoints.Held(j) ? 1 : 0;
        ASSERT_EQ(DCheckpoints::RowsFor(nTarget, nLocal, spacing), held)
            << nTarget << " rows, band " << nLocal << ", K " << spacing.checkpointInterval << ", M "
            << spacing.sampleStride;
    }
}

// A grid of two billion rows is counted as well, with the spacing a plan
// gives it: every M-th row and the bands before every K-th.
TEST(DCheckpoints, RowsForHandlesTheLargestGrids) {
    const int32_t n = 2147483647;
    LeanSpacing spacing;
    spacing.checkpointInterval = 1000;
    spacing.sampleStride = 7;
    // 306783379 multiples of 7, and before each of the 2147483 multiples of
    // 1000 the 10 band rows less those that are multiples of 7.
    int64_t bandRows = 0;
    for (int64_t c = 1000; c < n; c += 1000) {
        for (int64_t j = c - 10; j < c; ++j) bandRows += j % 7 != 0 ? 1 : 0;
    }
    EXPECT_EQ(DCheckpoints::RowsFor(n, 10, spacing), (int64_t{n} - 1) / 7 + 1 + bandRows);
}

}  // namespace
}  // namespace lumbo

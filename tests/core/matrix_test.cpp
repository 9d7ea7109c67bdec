// The matrices' memory: kept for a run of the same size, given back beyond a
// modest margin after a smaller one, always zero where it is used.
#include <gtest/gtest.h>

#include "core/matrix.h"

namespace lumbo {
namespace {

TEST(Matrix, ReusesItsBlockForTheSameSizeAndGivesBackWhatASmallRunDoesNotNeed) {
    Matrix m(5000, 4000);  // 160 MB, as after a large run
    m[4999][3999] = 7;
    const double* block = m.Data();
    m.Resize(5000, 4000);
    EXPECT_EQ(m.Data(), block);  // the same block, cleared
    EXPECT_EQ(m[4999][3999], 0.0);
    m.Resize(4800, 4000);
    EXPECT_EQ(m.Data(), block);  // within the margin: kept
    EXPECT_GE(m.CapacityBytes(), size_t(5000) * 4000 * 8);

    m[10][10] = 3;
    m.Resize(553, 53);  // a small run next
    EXPECT_LE(m.CapacityBytes(), size_t(553) * 53 * 8 + Matrix::KeptMargin(size_t(553) * 53 * 8));
    EXPECT_EQ(m[10][10], 0.0);
    EXPECT_EQ(m[552][52], 0.0);
    m[552][52] = 1;  // every cell in use is writable
}

TEST(Matrix, GivesBackTheTailOfALargeBlockKeepingItsStart) {
    Matrix m(10000, 4000);  // 320 MB
    m[0][0] = 5;
    m.Resize(2000, 4000);  // 64 MB: far below the block
    EXPECT_LE(m.CapacityBytes(), size_t(2000) * 4000 * 8 + Matrix::KeptMargin(size_t(2000) * 4000 * 8));
    EXPECT_EQ(m[0][0], 0.0);
    m[1999][3999] = 2;
    EXPECT_EQ(m[1999][3999], 2.0);
}

}  // namespace
}  // namespace lumbo

// How often sampled paths cross the cells of a lattice, cell by cell and in
// bins, against the paths read one cell at a time.
#include <gtest/gtest.h>

#include "posterior/path_density.h"
#include "posterior/sample_stream.h"
#include "small_lattices.h"

namespace lumbo::posterior {
namespace {

// A bin covers rowStep target rows by colStep data columns, starting at (row0, col0). A path adds
// one to a bin if it crosses any in-range cell of that bin, however many cells it crosses there.
TEST(PathDensityTest, CountsEachPathOnceInEveryBinItCrosses) {
    const WorkingState state = testing::SmallState(25, 60, 0.7);
    const Lattice lattice(state, 0, 1, testing::SmallSettings(0.3L, 1.8L));
    const RunLengthPrior prior(lattice.MeanRun(), lattice.NLocal(), 0.5, 0);
    ColumnTeam team(1);
    IntervalPaths p;
    p.times = lattice.TargetTimes();
    p.depths = lattice.Depths();
    ASSERT_EQ(SamplePaths(lattice, prior, {1.0, 0}, 40, StreamKey(3, 1), SamplerMemory{}, team, {}, p.draw),
              SampleOutcome::Done);
    const int32_t nT = lattice.Rows(), nD = lattice.Cols();
    // Path m crosses cell (j, i) when row j lies in its run for sample i, from its start s[i] up
    // to the next start, or up to nT after the last sample. For example, starts 3 and 6 cover rows
    // 3, 4 and 5.
    const auto crosses = [&](int32_t m, int32_t j, int32_t i) {
        const int32_t* s = p.draw.Path(m);
        const int32_t end = i + 1 < nD ? s[i + 1] : nT;
        return s[i] <= j && j < end;
    };
    struct Bins {
        int32_t row0, rows, rowStep, col0, cols, colStep;
    };
    // The first grid has one cell per bin. The second has bins 7 rows by 4 columns from row 5,
    // column 2. The third starts at negative rows and columns, so the leading bins hold cells off
    // the lattice.
    for (const Bins& b : {Bins{0, nT, 1, 0, nD, 1}, Bins{5, 9, 7, 2, 6, 4}, Bins{-3, 4, 5, -1, 3, 2}}) {
        const PathDensity d = CountPathCrossings(p, b.row0, b.rows, b.rowStep, b.col0, b.cols, b.colStep);
        for (int32_t r = 0; r < b.rows; ++r) {
            for (int32_t c = 0; c < b.cols; ++c) {
                int32_t expected = 0;
                for (int32_t m = 0; m < p.Paths(); ++m) {
                    bool any = false;
                    for (int32_t j = b.row0 + r * b.rowStep; j < b.row0 + (r + 1) * b.rowStep; ++j) {
                        for (int32_t i = b.col0 + c * b.colStep; i < b.col0 + (c + 1) * b.colStep; ++i) {
                            // Cells outside the lattice are skipped, so they never count.
                            if (j >= 0 && j < nT && i >= 0 && i < nD && crosses(m, j, i)) any = true;
                        }
                    }
                    expected += any;
                }
                ASSERT_EQ(d.At(r, c), expected) << "bin " << r << ", " << c << " of step " << b.rowStep;
            }
        }
    }
}

}  // namespace
}  // namespace lumbo::posterior

/*
 * For each path and each column bin, marks once every row bin touched by the runs of that bin's
 * data samples. Those runs follow one another, so they span one stretch of rows: from the run
 * start of the bin's first sample to the row before the next sample's run start.
 */
#include "posterior/path_density.h"

#include <algorithm>

namespace lumbo::posterior {

PathDensity CountPathCrossings(const IntervalPaths& paths, int32_t row0, int32_t rows, int32_t rowStep, int32_t col0,
                               int32_t cols, int32_t colStep) {
    PathDensity d;
    d.row0 = row0;
    d.rows = std::max(rows, 0);
    // Steps below 1 become 1 and negative bin counts 0, so the counts table is never
    // negative-sized.
    d.rowStep = std::max(rowStep, 1);
    d.col0 = col0;
    d.cols = std::max(cols, 0);
    d.colStep = std::max(colStep, 1);
    d.counts.assign(static_cast<size_t>(d.rows) * d.cols, 0);
    const int32_t nD = paths.draw.samples;
    const int32_t nT = static_cast<int32_t>(paths.times.size());
    for (int32_t m = 0; m < paths.Paths(); ++m) {
        const int32_t* start = paths.draw.Path(m);
        for (int32_t c = 0; c < d.cols; ++c) {
            // The runs of the bin's columns follow one another: together they
            // cover one stretch of rows.
            const int32_t i0 = std::max(d.col0 + c * d.colStep, 0);
            const int32_t i1 = std::min(d.col0 + (c + 1) * d.colStep, nD) - 1;
            if (i0 > i1) continue;
            const int32_t first = start[i0];
            // The run of sample i1 ends just before the run of i1 + 1 starts; the last data
            // sample's run ends on the last target row.
            const int32_t last = i1 + 1 < nD ? start[i1 + 1] - 1 : nT - 1;
            // Row 10 as row0 with step 4 puts a run start of 14 in bin 1; starts before row0 fall
            // in bin 0.
            const int32_t r0 = std::max((first - d.row0) / d.rowStep - (first < d.row0 ? 1 : 0), 0);
            // A stretch ending before row0 gives r1 = -1, so no bin is counted.
            const int32_t r1 = std::min(last < d.row0 ? -1 : (last - d.row0) / d.rowStep, d.rows - 1);
            for (int32_t r = r0; r <= r1; ++r) ++d.counts[static_cast<size_t>(r) * d.cols + c];
        }
    }
    return d;
}

}  // namespace lumbo::posterior

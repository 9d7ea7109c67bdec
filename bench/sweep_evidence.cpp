// How good are the ages a sweep recommends? The default sweep on DSDP 607
// (tie points every 250, 500, 1000 kyr) and ODP 926 (every 100, 200, 400
// kyr), the recommended ages compared with the published ages, and so are
// the tie points' linear ages, the plain default settings, the single best
// setting by the leave-one-out check and the median ages (even where the
// recommendation kept linear ages). Prints a Markdown table (`make evidence`).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "quality/model_run.h"
#include "quality/recommendation.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"
#include "real_records.h"

using namespace lumbo;

int main() {
    struct Case {
        const char* record;
        double spacing;
    } cases[] = {{"607", 250}, {"607", 500}, {"607", 1000}, {"926", 100}, {"926", 200}, {"926", 400}};
    const auto settings = ExpandGrid(DefaultGrid());
    std::printf("| Record, tie spacing | Tie points (folds) | Linear | Default settings | Best by leave-one-out | "
                "Median of the 15 best | Recommended (which) | Recommended / linear | Sweep time |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const bench::RealRecord record = bench::LoadRealRecord(LUMBO_SOURCE_DIR, c.record, c.spacing);
        const auto start = std::chrono::steady_clock::now();
        const SweepResult sweep = RunSweep(record.snapshot, settings);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const Recommendation rec = Recommend(sweep);
        const double linear = bench::TrueRms(record, sweep.linearAges);
        const double plain = bench::TrueRms(record, AlignWholeModel(record.snapshot, SettingsOverrides{}).ages);
        const double best =
            rec.members.empty() ? std::nan("") : bench::TrueRms(record, sweep.settings[rec.members.front()].run.ages);
        const double median = rec.medianAges.empty() ? std::nan("") : bench::TrueRms(record, rec.medianAges);
        const double recommended = bench::TrueRms(record, rec.ages);
        std::printf("| %s, %g kyr | %d (%d) | %.1f | %.1f | %.1f | %.1f | %.1f (%s, %.2f vs %.2f needed) | %.2f | %.1f s |\n",
                    record.name.c_str(), c.spacing, record.tiePoints, rec.folds, linear, plain, best, median,
                    recommended, rec.linear ? "linear" : "median", rec.linearRms > 0 ? rec.medianRms / rec.linearRms : 0.0,
                    rec.requiredRatio, recommended / linear, took.count());
        std::fflush(stdout);
    }
    std::printf("\nRMS age error in kyr against the published ages, over the samples between the first and last "
                "tie point; %zu settings (the default grid).\n", settings.size());
    return 0;
}

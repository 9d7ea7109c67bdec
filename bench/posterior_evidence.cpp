// How good are the posterior's median ages, and how honest are its
// intervals? On DSDP 607 (tie points every 250, 500, 1000 kyr), ODP 926
// inverted (every 100, 200, 400 kyr) and synthetic cores with known ages
// (rate changes, hiatuses, red and white noise), every method given only the
// data, the target and the tie points, with the time model's default
// settings: the tie points' linear ages, the default best path, the default
// sweep's recommendation, the posterior median. RMS error against the truth
// over the samples between the first and last tie point; the share of those
// samples whose true age lies inside the calibrated (and the raw) 95 %
// interval and its mean width. Prints a Markdown table
// (`make posterior-evidence`; `--no-sweep` leaves the sweep out, which takes
// most of the time).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "posterior/posterior_model.h"
#include "quality/model_run.h"
#include "quality/posterior_request.h"
#include "quality/recommendation.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"
#include "real_records.h"
#include "synthetic_cores.h"

using namespace lumbo;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Coverage {
    double inside = 0, insideRaw = 0, width = 0;
};

Coverage CoverageOf(const bench::RealRecord& record, const posterior::PosteriorModel& m) {
    Coverage c;
    int n = 0;
    for (const posterior::SamplePosterior& s : m.samples) {
        if (s.depth < record.firstTie || s.depth > record.lastTie) continue;
        const double truth = record.truth.Calc(s.depth);
        c.inside += s.age.p2_5 <= truth && truth <= s.age.p97_5;
        c.insideRaw += s.rawAge.p2_5 <= truth && truth <= s.rawAge.p97_5;
        c.width += s.age.Width95();
        ++n;
    }
    c.inside /= n;
    c.insideRaw /= n;
    c.width /= n;
    return c;
}

void Row(const bench::RealRecord& record, const SettingsOverrides& overrides, bool sweep, const char* label) {
    const ModelSnapshot& snapshot = record.snapshot;
    std::vector<double> linearAges(snapshot.state.dataCount);
    for (int32_t k = 0; k < snapshot.state.dataCount; ++k) linearAges[k] = snapshot.state.result[k][1];
    const double linear = bench::TrueRms(record, linearAges);
    const double plain = bench::TrueRms(record, AlignWholeModel(snapshot, overrides).ages);
    std::string recommended = "-";
    if (sweep) {
        const Recommendation rec = Recommend(RunSweep(snapshot, ExpandGrid(DefaultGrid())));
        char text[64];
        std::snprintf(text, sizeof text, "%.1f (%s)", bench::TrueRms(record, rec.ages), rec.linear ? "linear" : "median");
        recommended = text;
    }
    const auto start = std::chrono::steady_clock::now();
    posterior::PosteriorRequest request = BuildPosteriorRequest(snapshot, overrides, std::nullopt);
    const posterior::PosteriorModel m = posterior::RunPosterior(snapshot.state, request);
    const double took = Seconds(start);
    if (m.status != posterior::PosteriorStatus::Done) {
        std::printf("| %s, %g kyr%s | %s |\n", record.name.c_str(), record.spacing, label, m.problem.c_str());
        return;
    }
    std::vector<double> medians = linearAges;
    for (const posterior::SamplePosterior& s : m.samples) medians[s.row] = s.age.p50;
    const double median = bench::TrueRms(record, medians);
    const Coverage c = CoverageOf(record, m);
    std::printf("| %s, %g kyr%s | %d (%d) | %.1f | %.1f | %s | %.1f | **%.2f** | %.0f %% (raw %.0f %%) | %.1f | %.2f | "
                "%s | %.1f s |\n",
                record.name.c_str(), record.spacing, label, record.tiePoints, m.calibration.usedFolds, linear, plain,
                recommended.c_str(), median, median / linear, 100 * c.inside, 100 * c.insideRaw, c.width,
                m.calibration.factor, m.hyperparameters.Describe(m.hiatuses).c_str(), took);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool sweep = !(argc > 1 && std::strcmp(argv[1], "--no-sweep") == 0);
    std::printf("| Record, tie spacing | Tie points (folds) | Linear | Default best path | Sweep recommendation | "
                "Posterior median | Median / linear | Truth inside 95 %% | Mean 95 %% width | Widened | "
                "Hyperparameters | Posterior time |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Real {
        const char* record;
        double spacing;
    };
    for (const Real& c : {Real{"607", 250}, Real{"607", 500}, Real{"607", 1000}, Real{"926", 100}, Real{"926", 200},
                          Real{"926", 400}}) {
        Row(bench::LoadRealRecord(LUMBO_SOURCE_DIR, c.record, c.spacing), {}, sweep, "");
    }
    std::vector<bench::CoreRecipe> cores;
    for (double spacing : {200.0, 400.0}) {
        bench::CoreRecipe wandering;
        wandering.name = "Synthetic A (rate wanders, 2 regime steps)";
        wandering.seed = 11;
        wandering.tieSpacing = spacing;
        cores.push_back(wandering);
        bench::CoreRecipe red = wandering;
        red.name = "Synthetic B (strong red noise, faster swings)";
        red.seed = 12;
        red.rateSpread = 0.45;
        red.rateMemory = 8;
        red.whiteNoise = 0.4;
        red.redNoise = 0.9;
        red.redMemory = 0.9;
        cores.push_back(red);
        bench::CoreRecipe gaps = wandering;
        gaps.name = "Synthetic C (3 hiatuses of 20 kyr)";
        gaps.seed = 13;
        gaps.hiatuses = 3;
        cores.push_back(gaps);
        bench::CoreRecipe noisy = wandering;
        noisy.name = "Synthetic D (noise twice the signal)";
        noisy.seed = 14;
        noisy.whiteNoise = 1.6;
        noisy.redNoise = 1.2;
        cores.push_back(noisy);
    }
    for (const bench::CoreRecipe& recipe : cores) {
        const bench::RealRecord core = bench::MakeSyntheticCore(LUMBO_SOURCE_DIR, recipe);
        Row(core, {}, sweep, "");
        if (recipe.hiatuses > 0) {
            SettingsOverrides hiatuses;
            hiatuses.hiatuses = true;
            Row(core, hiatuses, sweep, ", hiatuses allowed");
        }
    }
    std::printf("\nRMS age error in kyr against the truth over the samples between the first and last tie point; "
                "1000 paths, seed 1, the time model's default settings (rates mean / 5 to x 10, window 1, Euclide).\n");
    return 0;
}

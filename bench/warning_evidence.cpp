// Do the run diagnostics' warnings tell bad alignments from good ones? On
// records whose true ages are known (DSDP 607 against LR04, ODP 926 inverted
// against La2004 precession, synthetic cores), every setting of a grid aligns
// the whole model; each sub-model's run is "bad" when its true RMS age error
// is above that of the tie points' linear ages over the same samples. Per
// finding: how often it is there on bad runs and on good ones. Then the
// whole model's correlation at linear ages, on which the advice to invert
// rests, for records that need inverting and records that do not. Prints
// Markdown (`make evidence`).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "quality/model_diagnostics.h"
#include "quality/model_run.h"
#include "quality/parallel_jobs.h"
#include "quality/sweep_grid.h"
#include "real_records.h"

using namespace lumbo;

namespace {

// The grid crosses every value of each key with every value of the others: 3 bands, 3 windows, 2
// methods, 3 elasticities and 2 hiatus choices make 108 settings, fewer if expansion leaves some
// out.
const char* const kGrid =
    "band=default,whole:0.5-2,0.5-2;window=1,5,15;method=euclide,correlation;elasticity=2,5,100;hiatuses=off,on";

// Settings that cannot work, beside plain ones.
const char* const kImpossibleGrid = "window=0,1,200;elasticity=0.5,100";

// Every finding judged: those of the engine; thickness at the Max Sed. Rate
// edge at stricter thresholds (a larger share, an edge further from the mean
// rate), to see whether another threshold would separate where the engine's
// does not; and the sub-model's own correlation at linear ages below -0.2,
// which warned of inversion run by run before the advice moved to the whole
// model.
struct Finding {
    // The name is the key of the Tally maps and the label of its table row, so each finding's name
    // must differ from every other's.
    std::string name;
    std::function<bool(const RunDiagnostics&)> found;
};
const std::vector<Finding>& Findings() {
    // A function-local static is initialised once, and thread-safely, so the worker jobs in
    // JudgeRecord can all call Findings().
    static const std::vector<Finding> findings = [] {
        std::vector<Finding> f;
        const std::pair<RunWarning, const char*> engine[] = {
            {RunWarning::ElasticityBelowOne, "elasticity below 1"},
            {RunWarning::WindowZero, "window 0"},
            {RunWarning::WindowBeyondSubModel, "window beyond the sub-model"},
            {RunWarning::PileUp, "pile-up"},
            {RunWarning::ClosedCells, "closed cells"},
            {RunWarning::RateAtMaxEdge, "at the Max Sed. Rate edge"},
            {RunWarning::RateAtMinEdge, "at the Min Sed. Rate edge"},
            {RunWarning::CorrelationDrops, "correlation drops"}};
        for (const auto& [w, name] : engine) {
            // The binding is copied into a plain variable because a lambda cannot capture a
            // structured binding before C++20.
            const RunWarning finding = w;
            f.push_back({name, [finding](const RunDiagnostics& d) { return HasFinding(d, finding); }});
        }
        // Six threshold pairs. With share 0.5 and far 5, a run is flagged when at least half its
        // rate sits at the Max edge and the Max Sed. Rate is at least 5 times the absolute mean
        // rate.
        for (const double share : {0.25, 0.5}) {
            for (const double far : {3.0, 5.0, 8.0}) {
                char name[96];
                std::snprintf(name, sizeof name, "at the Max Sed. Rate edge, %.0f %% or more, %.0fx the mean or more",
                              100 * share, far);
                f.push_back({name, [share, far](const RunDiagnostics& d) {
                                 return d.maxRateShare >= share && d.settings.maxRate >= far * std::fabs(d.meanRate);
                             }});
            }
        }
        f.push_back({"one sub-model's r at linear ages below -0.2",
                     [](const RunDiagnostics& d) { return d.linearCorrelation < -0.2; }});
        return f;
    }();
    return findings;
}

// Sub-model runs counted as bad or good, with how many of each showed each finding (keyed by name)
// and how many showed any warning at all.
struct Tally {
    int bad = 0, good = 0;
    std::map<std::string, int> onBad, onGood;
    int anyBad = 0, anyGood = 0;  // runs with any warning
    // Merges another tally; operator[] starts a missing name at zero.
    void Add(const Tally& o) {
        bad += o.bad;
        good += o.good;
        anyBad += o.anyBad;
        anyGood += o.anyGood;
        for (auto& [w, n] : o.onBad) onBad[w] += n;
        for (auto& [w, n] : o.onGood) onGood[w] += n;
    }
};

// Linear ages come from column 1 of the snapshot's result, and true ages from the record's truth
// at each sample depth. Each setting aligns the whole model in its own job. Every sub-model's
// diagnostics are then judged over its samples against the linear ages.
Tally JudgeRecord(const bench::RealRecord& record, const std::vector<SettingsOverrides>& settings) {
    const WorkingState& state = record.snapshot.state;
    std::vector<double> linear(state.dataCount), truth(state.dataCount);
    for (int32_t r = 0; r < state.dataCount; ++r) {
        linear[r] = state.result[r][1];
        truth[r] = record.truth.Calc(state.dataDepths[r]);
    }
    Tally tally;
    std::mutex mutex;
    RunJobs(static_cast<int32_t>(settings.size()), JobWorkers(0),
            [&](int32_t s) {
                const ModelRun run = AlignWholeModel(record.snapshot, settings[s]);
                // Each job fills its own tally, so the mutex is taken only once per setting, to
                // merge it.
                Tally mine;
                for (const RunDiagnostics& d : run.diagnostics) {
                    // Sub-models are numbered from 1: sub-model k spans tie depths k-1 to k. A
                    // sample exactly on a shared tie depth counts in both neighbours.
                    const double z0 = state.tieDepths[d.subModel - 1], z1 = state.tieDepths[d.subModel];
                    long double aligned = 0, straight = 0;
                    int n = 0;
                    for (int32_t r = 0; r < state.dataCount; ++r) {
                        const double z = state.dataDepths[r];
                        // Samples outside the record's first and last tie are left out, because no
                        // linear age is judged there.
                        if (z < z0 || z > z1 || z < record.firstTie || z > record.lastTie) continue;
                        aligned += std::pow(static_cast<long double>(run.ages[r] - truth[r]), 2);
                        straight += std::pow(static_cast<long double>(linear[r] - truth[r]), 2);
                        ++n;
                    }
                    // A sub-model with no samples in range counts neither as bad nor as good.
                    if (n == 0) continue;
                    // Both sums cover the same n samples, so comparing them compares the RMS
                    // errors. A tie counts as good.
                    const bool bad = aligned > straight;
                    (bad ? mine.bad : mine.good) += 1;
                    for (const Finding& f : Findings()) {
                        if (f.found(d)) (bad ? mine.onBad : mine.onGood)[f.name]++;
                    }
                    if (d.Warned()) (bad ? mine.anyBad : mine.anyGood) += 1;
                }
                std::lock_guard<std::mutex> lock(mutex);
                tally.Add(mine);
            },
            {});
    return tally;
}

// The percentage is rounded. For example, 3 of 8 gives "38 % (3/8)", and a total of 0 gives 0 %
// rather than dividing.
std::string Share(int n, int of) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %% (%d/%d)", of > 0 ? static_cast<int>(std::lround(100.0 * n / of)) : 0, n, of);
    return buf;
}

// The share of bad runs with the finding, over the share of good runs with it. With 6 of 10 bad
// and 2 of 20 good, 0.6 / 0.1 prints "6.0". It prints "-" when a class is empty or both shares are
// zero, and "inf" when only the good share is zero.
std::string Ratio(int onBad, int bad, int onGood, int good) {
    if (bad == 0 || good == 0) return "-";
    const double tpr = static_cast<double>(onBad) / bad, fpr = static_cast<double>(onGood) / good;
    char buf[32];
    if (fpr == 0) return tpr == 0 ? "-" : "inf";
    std::snprintf(buf, sizeof buf, "%.1f", tpr / fpr);
    return buf;
}

}  // namespace

int main() {
    const auto settings = ExpandGrid(ParseGrid(kGrid));
    struct Family {
        const char* name;
        std::vector<bench::RealRecord> records;
    };
    std::vector<Family> families(3);
    families[0].name = "DSDP 607 (250, 500, 1000 kyr; Ex0's tie points)";
    // Spacing 0 loads the record the output labels "Ex0's" tie points.
    for (double s : {250.0, 500.0, 1000.0, 0.0}) families[0].records.push_back(bench::LoadRealRecord(LUMBO_SOURCE_DIR, "607", s));
    families[1].name = "ODP 926 inverted (100, 200, 400 kyr)";
    for (double s : {100.0, 200.0, 400.0}) families[1].records.push_back(bench::LoadRealRecord(LUMBO_SOURCE_DIR, "926", s));
    families[2].name = "synthetic, noise 0.5 and 1.5 (100, 200, 400 kyr)";
    // The seed rises with each core, so the six synthetic cores get seeds 1 to 6 and each has its
    // own noise.
    unsigned seed = 1;
    for (double noise : {0.5, 1.5}) {
        for (double s : {100.0, 200.0, 400.0}) families[2].records.push_back(bench::MakeSyntheticCore(s, noise, seed++));
    }

    std::vector<Tally> tallies;
    Tally all, plain, impossible;
    // A single default SettingsOverrides: one run per record with nothing overridden.
    const std::vector<SettingsOverrides> plainSetting(1);
    // Three windows by two elasticities: at most six settings.
    const auto impossibleSettings = ExpandGrid(ParseGrid(kImpossibleGrid));
    for (const Family& f : families) {
        Tally t;
        for (const auto& r : f.records) {
            // Each record is judged three times. The full grid goes into its family's column; the
            // plain and impossible settings are pooled across all families.
            t.Add(JudgeRecord(r, settings));
            plain.Add(JudgeRecord(r, plainSetting));
            impossible.Add(JudgeRecord(r, impossibleSettings));
        }
        tallies.push_back(t);
        all.Add(t);
        // Progress goes to stderr, so stdout holds only the Markdown.
        std::fprintf(stderr, "%s: %d bad, %d good runs\n", f.name, t.bad, t.good);
    }

    std::printf("Sub-model runs of %zu settings (%s), bad: true RMS age error above linear's over the same samples.\n\n",
                settings.size(), kGrid);
    std::printf("| Finding |");
    for (const Family& f : families) std::printf(" %s: on bad / on good (ratio) |", f.name);
    std::printf(" All: on bad / on good (ratio) |\n|---|");
    // One separator per family column plus the "All" column, after the "Finding" column's.
    for (size_t k = 0; k <= families.size(); ++k) std::printf("---|");
    std::printf("\n");
    const auto row = [&](const char* name, auto onBad, auto onGood) {
        std::printf("| %s |", name);
        // The columns are the families in order, then the total.
        std::vector<Tally> columns = tallies;
        columns.push_back(all);
        for (const Tally& t : columns) {
            std::printf(" %s / %s (%s) |", Share(onBad(t), t.bad).c_str(), Share(onGood(t), t.good).c_str(),
                        Ratio(onBad(t), t.bad, onGood(t), t.good).c_str());
        }
        std::printf("\n");
    };
    for (const Finding& f : Findings()) {
        const std::string w = f.name;
        // count is checked before at, which would throw: a finding never seen on any run has no
        // map entry.
        row(w.c_str(), [w](const Tally& t) { return t.onBad.count(w) ? t.onBad.at(w) : 0; },
            [w](const Tally& t) { return t.onGood.count(w) ? t.onGood.at(w) : 0; });
    }
    row("any warning line shown", [](const Tally& t) { return t.anyBad; }, [](const Tally& t) { return t.anyGood; });
    std::printf("| runs (bad, good) |");
    for (const Tally& t : tallies) std::printf(" %d, %d |", t.bad, t.good);
    std::printf(" %d, %d |\n", all.bad, all.good);

    std::printf("\nThe plain settings (band default, window 1, euclide, elasticity 100, hiatuses off) on every "
                "record: %d bad and %d good runs; a warning shown on %s of the bad and %s of the good ones.\n",
                plain.bad, plain.good, Share(plain.anyBad, plain.bad).c_str(), Share(plain.anyGood, plain.good).c_str());
    std::printf("\nSettings that cannot work (%s) on every record: %d bad and %d good runs.\n\n| Finding | on bad | on "
                "good |\n|---|---|---|\n",
                kImpossibleGrid, impossible.bad, impossible.good);
    // Only the findings that follow from the settings alone are tabled for the impossible grid.
    // These strings must match the names in Findings().
    for (const char* w : {"elasticity below 1", "window 0", "window beyond the sub-model"}) {
        const int b = impossible.onBad.count(w) ? impossible.onBad.at(w) : 0;
        const int g = impossible.onGood.count(w) ? impossible.onGood.at(w) : 0;
        std::printf("| %s | %s | %s |\n", w, Share(b, impossible.bad).c_str(), Share(g, impossible.good).c_str());
    }

    std::printf("\nThe whole model's correlation at linear ages (inversion advised below %.2f):\n\n", kInversionCorrelation);
    std::printf("| Record | Tie spacing | Samples | r | Advice to invert |\n|---|---|---|---|---|\n");
    std::vector<bench::RealRecord> models;
    for (double s : {250.0, 500.0, 1000.0, 0.0}) models.push_back(bench::LoadRealRecord(LUMBO_SOURCE_DIR, "607", s));
    // ODP 926 appears here both inverted and not, so the advice is shown on records that need
    // inverting and on ones that do not.
    for (bool inverted : {true, false}) {
        for (double s : {100.0, 200.0, 400.0}) models.push_back(bench::LoadRealRecord(LUMBO_SOURCE_DIR, "926", s, inverted));
    }
    for (bool negated : {false, true}) {
        // Noisy synthetic cores (1.5, seed 99), plain and negated, at two spacings.
        for (double s : {100.0, 400.0}) models.push_back(bench::MakeSyntheticCore(s, 1.5, 99, negated));
    }
    for (const auto& m : models) {
        // The whole model's diagnostics from its loaded state alone, with no alignment run.
        const ModelDiagnostics d = DiagnoseModel(m.snapshot.state);
        // Spacing 0 or below marks the record that uses Ex0's own tie points.
        const std::string spacing = m.spacing > 0 ? std::to_string(static_cast<int>(m.spacing)) + " kyr" : "Ex0's";
        std::printf("| %s | %s | %d | %.2f | %s |\n", m.name.c_str(), spacing.c_str(), d.samples, d.linearCorrelation,
                    d.adviseInversion ? "yes" : "no");
    }
    return 0;
}

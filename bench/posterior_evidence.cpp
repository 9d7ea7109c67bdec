// How good are the posterior's ages, and how honest are its intervals, on
// records it was not tuned on? Every record of the corpus (bench/corpus/) at
// each of its tie spacings, each method given only the data, the target and
// the tie points, with the time model's default settings: the tie points'
// linear ages, the default best path, the default sweep's recommendation and
// the posterior's ages. RMS error against the published ages over the
// samples between the first and last tie point; the share of those samples
// whose true age lies inside the calibrated (and the raw) 95 % interval, its
// mean width against the RMS error, and the mean 95 % interval score (width
// plus 40 times the distance by which the truth falls outside: a band is
// only better if it is narrower or holds the truth more often). The tuning
// and validation halves are printed apart, each with its goal figures;
// synthetic cores with known ages follow with --half all.
//
//   lumbo_posterior_evidence [--half tuning|validation|all] [--no-sweep]
//                            [--baselines FILE.tsv] [--synthetic] [--root REPOSITORY]
//
// The linear, default and sweep figures do not depend on the posterior:
// they are computed once and kept in the baselines file (delete it when
// the corpus or the alignment changes).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_records.h"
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

// Wall time on the steady clock since the given point, in seconds.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// NAN marks a figure not computed; sweep stays NAN, with sweepKind "-", for cases run with
// --no-sweep.
struct Baseline {
    double linear = NAN, plain = NAN, sweep = NAN;
    std::string sweepKind = "-";  // "linear" or "median" where the sweep ran
};

// The baselines file: key (record and spacing), then the four figures.
class Baselines {
public:
    // A missing file leaves the map empty; lines with fewer than five tab-separated fields are
    // skipped. A sweep written as NAN prints as "nan", which stod reads back as NaN.
    explicit Baselines(std::string file) : file_(std::move(file)) {
        std::ifstream in(file_);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string key;
            Baseline b;
            std::string linear, plain, sweep;
            if (!std::getline(f, key, '\t') || !std::getline(f, linear, '\t') || !std::getline(f, plain, '\t') ||
                !std::getline(f, sweep, '\t') || !std::getline(f, b.sweepKind, '\t')) {
                continue;
            }
            b.linear = std::stod(linear);
            b.plain = std::stod(plain);
            b.sweep = std::stod(sweep);
            known_[key] = b;
        }
    }
    // An entry stored without a sweep counts as unknown when a sweep is asked for, so the case is
    // recomputed with it and overwritten; with the sweep off any stored entry serves.
    const Baseline* Find(const std::string& key, bool sweep) const {
        const auto it = known_.find(key);
        if (it == known_.end() || (sweep && std::isnan(it->second.sweep))) return nullptr;
        return &it->second;
    }
    // Rewrites the whole file, in key order, on each call, with 17 significant digits so the
    // doubles read back exactly; the figures computed so far survive a run stopped midway.
    void Put(const std::string& key, const Baseline& b) {
        known_[key] = b;
        std::ofstream out(file_);
        out.precision(17);
        for (const auto& [k, v] : known_) {
            out << k << '\t' << v.linear << '\t' << v.plain << '\t' << v.sweep << '\t' << v.sweepKind << '\n';
        }
    }

private:
    std::string file_;
    std::map<std::string, Baseline> known_;
};

// done is set only when the posterior finished; Goal skips the other cases. inside, insideRaw,
// width and intervalScore are means over the samples between the first and last tie.
struct CaseFigures {
    bool done = false;
    double linear = 0, plain = 0, sweep = 0, median = 0;
    double inside = 0, insideRaw = 0, width = 0, intervalScore = 0;
};

void Header() {
    std::printf("| Record, tie spacing | Tie points (folds) | Linear | Default best path | Sweep recommendation | "
                "Posterior ages | Ages / linear | Truth inside 95 %% | Mean 95 %% width / RMS | Interval score | "
                "Weight, widened | Hyperparameters | Time |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

// Gets the three baseline errors from the file or computes and stores them, then times the
// posterior alone and prints one table row; returns figures with done unset when the posterior
// fails.
CaseFigures Row(const bench::RealRecord& record, const std::string& key, const SettingsOverrides& overrides,
                bool sweep, Baselines& baselines) {
    CaseFigures out;
    const ModelSnapshot& snapshot = record.snapshot;
    std::vector<double> linearAges(snapshot.state.dataCount);
    // Column 1 of the snapshot's result holds the tie points' linear ages: the linear baseline,
    // and the ages kept for rows the posterior does not give.
    for (int32_t k = 0; k < snapshot.state.dataCount; ++k) linearAges[k] = snapshot.state.result[k][1];
    Baseline base;
    if (const Baseline* known = baselines.Find(key, sweep)) {
        base = *known;
    } else {
        base.linear = bench::TrueRms(record, linearAges);
        base.plain = bench::TrueRms(record, AlignWholeModel(snapshot, overrides).ages);
        if (sweep) {
            // Runs the default grid, expanded, and lets Recommend choose; sweepKind records
            // whether the recommendation came out linear or median.
            const Recommendation rec = Recommend(RunSweep(snapshot, ExpandGrid(DefaultGrid())));
            base.sweep = bench::TrueRms(record, rec.ages);
            base.sweepKind = rec.linear ? "linear" : "median";
        }
        baselines.Put(key, base);
    }
    std::string recommended = "-";
    if (!std::isnan(base.sweep)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f (%s)", base.sweep, base.sweepKind.c_str());
        recommended = text;
    }
    const auto start = std::chrono::steady_clock::now();
    posterior::PosteriorRequest request = BuildPosteriorRequest(snapshot, overrides, std::nullopt);
    const posterior::PosteriorModel m = posterior::RunPosterior(snapshot.state, request);
    const double took = Seconds(start);
    // The short row names the problem; the case then takes no part in the goal figures.
    if (m.status != posterior::PosteriorStatus::Done) {
        std::printf("| %s, %g kyr | %s |\n", record.name.c_str(), record.spacing, m.problem.c_str());
        return out;
    }
    std::vector<double> ages = linearAges;
    // Each posterior sample overwrites its row with the median age; rows without one keep their
    // linear age.
    for (const posterior::SamplePosterior& s : m.samples) ages[s.row] = s.age.p50;
    out.median = bench::TrueRms(record, ages);
    int n = 0;
    for (const posterior::SamplePosterior& s : m.samples) {
        if (s.depth < record.firstTie || s.depth > record.lastTie) continue;
        const double truth = record.truth.Calc(s.depth);
        const double lo = s.age.p2_5, hi = s.age.p97_5;
        out.inside += lo <= truth && truth <= hi;
        out.insideRaw += s.rawAge.p2_5 <= truth && truth <= s.rawAge.p97_5;
        out.width += hi - lo;
        // Width plus 40 times the miss: with lo 10, hi 20 and truth 23 the score is 10 + 40 * 3 =
        // 130, and with the truth inside it is just 10.
        out.intervalScore += (hi - lo) + 40 * (std::max(lo - truth, 0.0) + std::max(truth - hi, 0.0));
        ++n;
    }
    out.inside /= n;
    out.insideRaw /= n;
    out.width /= n;
    out.intervalScore /= n;
    out.linear = base.linear;
    out.plain = base.plain;
    out.sweep = base.sweep;
    out.done = true;
    const posterior::Calibration& c = m.calibration;
    std::printf("| %s, %g kyr | %d (%d) | %.1f | %.1f | %s | %.1f | **%.2f**%s | %.0f %% (raw %.0f %%) | %.1f / %.1f = "
                "%.1f | %.1f | %.2f, %.2f | %s | %.1f s |\n",
                record.name.c_str(), record.spacing, record.tiePoints, c.usedFolds, out.linear, out.plain,
                recommended.c_str(), out.median, out.median / out.linear, c.WorseThanLinear() ? " (warned)" : "",
                100 * out.inside, 100 * out.insideRaw, out.width, out.median, out.width / out.median,
                out.intervalScore, c.weight, c.factor, m.hyperparameters.Describe(m.hiatuses).c_str(), took);
    std::fflush(stdout);
    return out;
}

// Takes a copy so sorting leaves the caller's vector alone; an even count averages the two middle
// values, e.g. {1, 3, 4, 8} gives 3.5, and an empty vector gives NaN.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Summarises the finished cases of one half against the goals. A case is better than linear when
// the ratio r of posterior RMS to linear RMS is below 0.995 (e.g. 9 / 12 = 0.75), level when r is
// within 0.005 of 1, covered when 85 to 99 % of its samples hold the truth, and narrow when the
// mean width is at most five times the RMS.
void Goal(const char* half, const std::vector<CaseFigures>& cases) {
    std::vector<double> ratio, plain, sweep, widthRatio;
    int better = 0, level = 0, above = 0, covered = 0, narrow = 0, plainBetter = 0, sweepBetter = 0, sweeps = 0;
    for (const CaseFigures& c : cases) {
        if (!c.done) continue;
        const double r = c.median / c.linear;
        ratio.push_back(r);
        better += r < 0.995;
        level += std::fabs(r - 1) <= 0.005;
        above += r > 1.1;
        covered += c.inside >= 0.85 && c.inside <= 0.99;
        widthRatio.push_back(c.width / c.median);
        narrow += c.width <= 5 * c.median;
        plain.push_back(c.plain / c.linear);
        plainBetter += c.plain < c.linear;
        if (!std::isnan(c.sweep)) {
            sweep.push_back(c.sweep / c.linear);
            sweepBetter += c.sweep < c.linear;
            ++sweeps;
        }
    }
    const int n = static_cast<int>(ratio.size());
    // With no finished case nothing is printed, which also keeps max_element off an empty vector.
    if (n == 0) return;
    double meanWidth = 0;
    for (double w : widthRatio) meanWidth += w / n;
    std::printf("\n**%s, %d cases.** Posterior ages / linear: median %.2f (goal <= 0.75), better than linear on "
                "%d/%d (%.0f %%, goal >= 85 %%; by more than 0.5 %%), level with it on %d, worst %.2f (goal <= 1.1), above 1.1x on %d. Truth inside the 95 %% "
                "interval at 85-99 %% of the samples on %d/%d cases (%.0f %%, goal >= 85 %%); mean 95 %% width / RMS: "
                "mean %.1f, median %.1f, <= 5 on %d/%d (goal: <= 5). Default best path / linear: median %.2f, better on "
                "%d/%d.",
                half, n, Median(ratio), better, n, 100.0 * better / n, level, *std::max_element(ratio.begin(), ratio.end()),
                above, covered, n, 100.0 * covered / n, meanWidth, Median(widthRatio), narrow, n, Median(plain),
                plainBetter, n);
    // The sweep figures count only the cases for which the sweep ran.
    if (sweeps > 0) std::printf(" Sweep / linear: median %.2f, better on %d/%d.", Median(sweep), sweepBetter, sweeps);
    std::printf("\n");
}

void Usage() {
    std::fprintf(stderr, "usage: lumbo_posterior_evidence [--half tuning|validation|all] [--no-sweep] "
                         "[--baselines FILE.tsv] [--synthetic] [--root REPOSITORY]\n");
}

}  // namespace

// Parses the options, then prints for each half asked for a table of cases and its goal figures,
// and the synthetic cores last; a bad option or corpus error ends with status 2.
int main(int argc, char** argv) {
    bool sweep = true, synthetic = false;
    std::string half = "all", baselineFile = "posterior-evidence-baselines.tsv", root = LUMBO_SOURCE_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-sweep") {
            sweep = false;
        } else if (a == "--synthetic") {
            synthetic = true;
        } else if ((a == "--half" || a == "--baselines" || a == "--root") && i + 1 < argc) {
            (a == "--half" ? half : a == "--root" ? root : baselineFile) = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (half != "tuning" && half != "validation" && half != "all") {
        std::fprintf(stderr, "--half: \"%s\" is none of tuning, validation, all\n", half.c_str());
        return 2;
    }
    // --half all brings in the synthetic cores as well.
    if (half == "all") synthetic = true;
    Baselines baselines(baselineFile);
    std::vector<bench::CorpusEntry> split;
    try {
        split = bench::ReadCorpusSplit(root);
    } catch (const bench::CorpusError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    for (const char* part : {"tuning", "validation"}) {
        if (half != "all" && half != part) continue;
        std::printf("\n### The %s half\n\n", part);
        Header();
        std::vector<CaseFigures> cases;
        // Without a corpus the tuning half falls back to the example records 607 and 926 at three
        // spacings each, and the validation half stays empty, so its Goal prints nothing.
        if (split.empty() && std::strcmp(part, "tuning") == 0) {
            // Without the corpus: the two records of the example sets.
            for (const auto& [name, spacing] : std::vector<std::pair<const char*, double>>{
                     {"607", 250}, {"607", 500}, {"607", 1000}, {"926", 100}, {"926", 200}, {"926", 400}}) {
                // The "example " prefix keeps these keys apart from corpus folders; std::to_string
                // writes six decimals, e.g. "example 607 250.000000".
                const std::string key = std::string("example ") + name + " " + std::to_string(spacing);
                cases.push_back(Row(bench::LoadRealRecord(LUMBO_SOURCE_DIR, name, spacing), key, {}, sweep, baselines));
            }
        }
        for (const bench::CorpusEntry& e : split) {
            if (e.half != part) continue;
            try {
                // case.txt is read here for its spacings, and LoadCorpusRecord reads it again for
                // each spacing; the key is formatted by the stream, e.g. "<folder> 250".
                for (double spacing : bench::ReadCorpusCase(root, e.folder).spacings) {
                    std::ostringstream key;
                    key << e.folder << ' ' << spacing;
                    cases.push_back(
                        Row(bench::LoadCorpusRecord(root, e.folder, spacing), key.str(), {}, sweep, baselines));
                }
            } catch (const bench::CorpusError& err) {
                std::fprintf(stderr, "%s\n", err.what());
                return 2;
            }
        }
        Goal(std::strcmp(part, "tuning") == 0 ? "Tuning half" : "Validation half", cases);
    }
    if (synthetic) {
        std::printf("\n### Synthetic cores\n\n");
        Header();
        std::vector<bench::CoreRecipe> cores;
        // Four recipes per spacing, eight in all; each variant copies the wandering core, so it
        // keeps that spacing and changes only the seed and the fields set after the copy.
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
        std::vector<CaseFigures> cases;
        for (const bench::CoreRecipe& recipe : cores) {
            const bench::RealRecord core = bench::MakeSyntheticCore(LUMBO_SOURCE_DIR, recipe);
            const std::string key = "synthetic " + recipe.name + " " + std::to_string(recipe.tieSpacing);
            cases.push_back(Row(core, key, {}, sweep, baselines));
        }
        Goal("Synthetic cores", cases);
    }
    std::printf("\nRMS age error in kyr against the truth over the samples between the first and last tie point; "
                "1000 paths, seed 1, the time model's default settings (rates mean / 5 to x 10, window 1, Euclide). "
                "Weight: the posterior median's share in the ages against linear ones; widened: the calibration's "
                "factor.\n");
    return 0;
}

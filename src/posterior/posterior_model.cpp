#include "posterior/posterior_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "align/row_relay.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "posterior/job_pool.h"
#include "posterior/posterior_samples.h"
#include "posterior/sample_stream.h"

namespace lumbo::posterior {
namespace {

// An interval's lattice, or why there is none.
struct Built {
    std::unique_ptr<Lattice> lattice;
    std::string refusal;
};

double PassWork(const Lattice& l) { return static_cast<double>(l.OpenCells()) * l.NLocal(); }

// Cell steps of one pass beyond which an interval is refused rather than
// left running for hours: about four minutes of one core.
constexpr double kMostPassWork = 1e12;

std::string TooMuchWork(double rows, double cols, int32_t nLocal, double work) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "its lattice of %.0f target by %.0f data samples with N_Local %d takes %.2g cell steps a pass, more "
                  "than the %.0g a posterior takes on: raise Min Sed. Rate or the data resampling interval",
                  rows, cols, nLocal, work, kMostPassWork);
    return text;
}

// Why the interval cannot be sampled before its lattice is built: its ages
// going backwards, or a lattice too large to take on (found from its plan,
// so that a grid of many millions of samples is refused at once).
std::string RefusalBeforeBuilding(const WorkingState& state, const IntervalRequest& r, const RunSettings& s) {
    const double z0 = state.tieDepths[r.firstTie], z1 = state.tieDepths[r.lastTie];
    const double t0 = state.tieTimes[r.firstTie], t1 = state.tieTimes[r.lastTie];
    if (t1 < t0) {
        return "the ages decrease from tie point " + std::to_string(r.firstTie + 1) + " to " +
               std::to_string(r.lastTie + 1) + " (age " + FormatGeneral(t0) + " at depth " + FormatGeneral(z0) +
               ", age " + FormatGeneral(t1) + " at depth " + FormatGeneral(z1) +
               "): a posterior needs ages that increase down-core";
    }
    const double dataFirst = state.dataDepths.empty() ? 0 : state.dataDepths.front();
    const double dataLast = state.dataDepths.empty() ? 0 : state.dataDepths.back();
    if (!state.dataDepths.empty() && (std::min(z0, z1) >= dataLast || std::max(z0, z1) <= dataFirst)) {
        return "there is no data between depths " + FormatGeneral(z0) + " and " + FormatGeneral(z1) +
               " (the data run from " + FormatGeneral(dataFirst) + " to " + FormatGeneral(dataLast) +
               "): move the tie points onto the data";
    }
    try {
        const LatticePlan plan = PlanLattice(state, r.firstTie, r.lastTie, s);
        if (plan.PassWork() > kMostPassWork) {
            return TooMuchWork(static_cast<double>(plan.rows), static_cast<double>(plan.cols), plan.nLocal,
                               plan.PassWork());
        }
    } catch (const LumboError& e) {
        return e.what();
    }
    return {};
}

Built Build(const WorkingState& state, const IntervalRequest& r, long double intervalFactor = 1) {
    Built b;
    if (!r.refusal.empty()) {
        b.refusal = r.refusal;
        return b;
    }
    RunSettings s = r.settings;
    s.dataInterval *= intervalFactor;
    b.refusal = RefusalBeforeBuilding(state, r, s);
    if (!b.refusal.empty()) return b;
    try {
        b.lattice = std::make_unique<Lattice>(state, r.firstTie, r.lastTie, s);
    } catch (const LumboError& e) {
        b.refusal = e.what();
        return b;
    }
    const Lattice& l = *b.lattice;
    if (PassWork(l) > kMostPassWork) {
        b.refusal = TooMuchWork(l.Rows(), l.Cols(), l.NLocal(), PassWork(l));
        b.lattice.reset();
    }
    return b;
}

// The memory the forward columns of one interval may keep for its paths, as
// a lean run's checkpoints: a sixteenth of its two matrices, 16 MB to 4 GB,
// at most a sixth of the machine.
int64_t ColumnBudget(const Lattice& l) {
    const long double matrices = 16.0L * l.Rows() * l.Cols();
    long double cap = 4.0e9L;
    const uint64_t physical = PhysicalMemoryBytes();
    if (physical > 0) cap = std::min(cap, physical / 6.0L);
    return static_cast<int64_t>(std::clamp(matrices / 16, std::min(16.0e6L, cap), cap));
}

double SampleWork(const Lattice& l, const SamplerMemory& m, int32_t paths) {
    return PassWork(l) * (m.blockColumns > 0 ? 2 : 1) + static_cast<double>(paths) * l.Cols() * l.NLocal();
}

// Samples the lattices of `jobs` (null ones skipped): big ones one after
// another, each sharing its columns among every thread; the others side by
// side, one thread each. The bits do not depend on which.
// stops: the first data sample whose age is wanted, per lattice (empty: all).
void SampleAll(const std::vector<const Lattice*>& lattices, const std::vector<uint64_t>& keys,
               const std::vector<int32_t>& stops, const Hyperparameters& h, int32_t paths, int32_t workers,
               ProgressMeter& meter, std::vector<IntervalPaths>& out, std::vector<SampleOutcome>& outcomes) {
    const size_t n = lattices.size();
    out.assign(n, IntervalPaths{});
    outcomes.assign(n, SampleOutcome::Stopped);
    std::vector<int32_t> big, small;
    for (size_t k = 0; k < n; ++k) {
        if (!lattices[k]) continue;
        (PassWork(*lattices[k]) > 3e8 ? big : small).push_back(static_cast<int32_t>(k));
    }
    const auto sample = [&](int32_t k, ColumnTeam& team, bool report) {
        const Lattice& l = *lattices[k];
        IntervalPaths& p = out[k];
        p.depths = l.Depths();
        p.times = l.TargetTimes();
        p.nLocal = l.NLocal();
        p.memory = PlanSamplerMemory(l, paths, ColumnBudget(l));
        EnsureMemoryFor(p.memory.bytes, "the sampled paths of this interval");
        const RunLengthPrior prior = PriorFor(l, h);
        const double columnWork = l.NLocal();
        outcomes[k] = SamplePaths(l, prior, EmissionFor(l, h.scale), paths, keys[k], p.memory, team,
                                  [&](int32_t column) {
                                      meter.Add(columnWork * l.Open(column).Count());
                                      if (report) meter.Report();
                                      return meter.KeepGoing();
                                  },
                                  p.draw, stops.empty() ? 0 : stops[k]);
        meter.Add(static_cast<double>(paths) * l.Cols() * l.NLocal());
    };
    for (int32_t k : big) {
        if (!meter.KeepGoing()) break;
        ColumnTeam team(workers);
        sample(k, team, true);
    }
    RunJobsTicking(
        static_cast<int32_t>(small.size()), workers,
        [&](int32_t s) {
            if (!meter.KeepGoing()) return;
            ColumnTeam team(1);
            sample(small[s], team, false);
        },
        [&] { meter.Report(); });
}

// Where the interval reaches past the data, that comes first: the data
// resampled there are the last sample's value over and over, which no path
// can follow.
std::string UnderflowText(const PathDraw& d, const WorkingState& state, const IntervalRequest& r) {
    const double z0 = state.tieDepths[r.firstTie], z1 = state.tieDepths[r.lastTie];
    std::string text;
    if (!state.dataDepths.empty() && (z1 > state.dataDepths.back() || z0 < state.dataDepths.front())) {
        text = "there is no data over part of the interval from " + FormatGeneral(z0) + " to " + FormatGeneral(z1) +
               " (the data run from " + FormatGeneral(state.dataDepths.front()) + " to " +
               FormatGeneral(state.dataDepths.back()) + "): move the tie points onto the data; ";
    }
    return text + "the probabilities of every path underflow (from data sample " + std::to_string(d.underflowColumn + 1) +
           " on, no path keeps a weight a double can hold)";
}

// The left-out tie point's age against the posterior of the merged
// interval at its depth.
FoldOutcome ScoreFold(const WorkingState& state, const IntervalRequest& r, bool built, const std::string& refusal,
                      SampleOutcome outcome, const IntervalPaths& p) {
    FoldOutcome f;
    f.tiePoint = r.firstTie + 1;
    f.depth = state.tieDepths[f.tiePoint];
    f.age = state.tieTimes[f.tiePoint];
    const double z0 = state.tieDepths[r.firstTie], z1 = state.tieDepths[r.lastTie];
    const double t0 = state.tieTimes[r.firstTie], t1 = state.tieTimes[r.lastTie];
    f.linearAge = t0 + (f.depth - z0) / (z1 - z0) * (t1 - t0);
    if (!built) {
        f.refusal = refusal;
    } else if (outcome != SampleOutcome::Done) {
        f.refusal = UnderflowText(p.draw, state, r);
    } else {
        const GridPosition at = PositionOnGrid(p.depths, f.depth);
        std::vector<double> ages(p.Paths());
        for (int32_t m = 0; m < p.Paths(); ++m) ages[m] = p.AgeAt(m, at);
        f.rawAge = QuantilesOf(ages);
        f.sampled = true;
        const double step = p.times.size() > 1 ? std::fabs(p.times[1] - p.times[0]) : 0.0;
        f.z = FoldZ(f.rawAge, f.age, step);
    }
    return f;
}

}  // namespace

std::string FormatBytes(double bytes) {
    char text[32];
    if (bytes >= 1e9) {
        std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    } else {
        std::snprintf(text, sizeof text, "%.0f MB", std::ceil(bytes / 1e6));
    }
    return text;
}

std::string PosteriorEstimate::Describe(int32_t paths) const {
    char cellText[32];
    std::snprintf(cellText, sizeof cellText, "%.2g", cells);
    std::string text = "about " + FormatBytes(Bytes()) + " (lattices " + FormatBytes(latticeBytes) + " over " +
                       cellText + " cells; paths " + FormatBytes(pathBytes) + ": " + std::to_string(paths) +
                       " paths over " + std::to_string(dataSamples) + " data samples; sampling " +
                       FormatBytes(samplerBytes);
    if (outputBytes > 0) text += "; tables " + FormatBytes(outputBytes);
    return text + ")";
}

PosteriorEstimate EstimatePosterior(const WorkingState& state, const PosteriorRequest& request) {
    PosteriorEstimate e;
    e.outputBytes = request.outputBytes;
    const int32_t workers = request.workers > 0 ? request.workers : WorkerCount();
    std::vector<double> working;
    const auto add = [&](const IntervalRequest& r, bool sampled) {
        if (!r.refusal.empty() || !RefusalBeforeBuilding(state, r, r.settings).empty()) return;
        const LatticePlan plan = PlanLattice(state, r.firstTie, r.lastTie, r.settings);
        if (plan.rows == 0) return;
        e.latticeBytes += plan.Bytes();
        if (!sampled) return;
        e.cells += plan.openCells;
        e.dataSamples += plan.cols;
        e.pathBytes += 4.0 * request.paths * static_cast<double>(plan.cols);
        // The forward columns, kept whole or as checkpoints and a block
        // within the interval's budget (as ColumnBudget gives it).
        const double whole = 8.0 * 3.0 * plan.openCells;
        const double budget = std::min(4.0e9, std::max(16.0e6, 16.0 * static_cast<double>(plan.rows) * plan.cols / 16));
        working.push_back(std::min(whole, budget));
    };
    for (const IntervalRequest& r : request.intervals) add(r, request.sampleIntervals);
    for (const IntervalRequest& r : request.folds) add(r, true);
    // The largest run side by side, one a thread.
    std::sort(working.begin(), working.end(), std::greater<double>());
    for (size_t k = 0; k < working.size() && k < static_cast<size_t>(workers); ++k) e.samplerBytes += working[k];
    return e;
}

PosteriorModel RunPosterior(const WorkingState& state, const PosteriorRequest& request,
                            const PosteriorProgress& progress) {
    PosteriorModel model;
    model.paths = request.paths;
    const int32_t workers = request.workers > 0 ? request.workers : WorkerCount();

    // Refused at once when it would not fit, with the figures.
    const PosteriorEstimate estimate = EstimatePosterior(state, request);
    const uint64_t budget = MemoryBudgetBytes();
    if (budget > 0 && estimate.Bytes() > static_cast<double>(budget)) {
        throw LumboError("The posterior would need " + estimate.Describe(request.paths) + ", more than the " +
                         FormatBytes(static_cast<double>(budget)) +
                         " this process may take: draw fewer paths (or keep fewer of them in the ensemble table), "
                         "or raise the data resampling interval");
    }

    // The lattices, and the refusals of those the run would refuse.
    std::vector<Built> built;
    for (const IntervalRequest& r : request.intervals) built.push_back(Build(state, r));
    model.intervals.resize(request.intervals.size());
    std::vector<const Lattice*> lattices;
    double searchWork = 0;
    for (size_t k = 0; k < built.size(); ++k) {
        model.intervals[k].subModel = request.intervals[k].firstTie + 1;
        model.intervals[k].refusal = built[k].refusal;
        if (built[k].lattice) {
            lattices.push_back(built[k].lattice.get());
            searchWork += PassWork(*built[k].lattice);
            model.hiatuses = model.hiatuses || built[k].lattice->Hiatuses();
        }
    }
    if (lattices.empty()) {
        model.status = PosteriorStatus::NothingSampled;
        model.problem = "no interval could be sampled";
        return model;
    }
    std::vector<Built> foldBuilt;
    for (const IntervalRequest& r : request.folds) foldBuilt.push_back(Build(state, r));

    // The search works on coarser grids where it would take too long.
    const int32_t passes = PlannedSearchPasses(model.hiatuses);
    std::vector<Built> coarse;
    std::vector<const Lattice*> searchLattices = lattices;
    if (passes * searchWork > request.searchWork) {
        int32_t f = static_cast<int32_t>(std::ceil(std::sqrt(passes * searchWork / request.searchWork)));
        for (; f >= 2; --f) {
            coarse.clear();
            searchLattices.clear();
            for (size_t k = 0; k < built.size(); ++k) {
                if (!built[k].lattice) continue;
                coarse.push_back(Build(state, request.intervals[k], f));
                if (!coarse.back().lattice) break;
                searchLattices.push_back(coarse.back().lattice.get());
            }
            if (searchLattices.size() == lattices.size()) break;
        }
        if (f < 2) {
            searchLattices = lattices;
            f = 1;
        }
        model.searchCoarsening = f;
    }

    // The work planned, for the progress: the search's passes, each
    // interval's and each fold's pass (twice where blocks are computed
    // again) and draws.
    double planned = 0;
    for (const Lattice* l : searchLattices) planned += passes * PassWork(*l);
    for (const Lattice* l : lattices) {
        if (request.sampleIntervals) {
            planned += SampleWork(*l, PlanSamplerMemory(*l, request.paths, ColumnBudget(*l)), request.paths);
        }
    }
    for (const Built& b : foldBuilt) {
        if (b.lattice) {
            planned += SampleWork(*b.lattice, PlanSamplerMemory(*b.lattice, request.paths, ColumnBudget(*b.lattice)),
                                  request.paths);
        }
    }
    ProgressMeter meter(progress, planned);

    model.search = SearchHyperparameters(searchLattices, workers, meter);
    if (meter.Cancelled()) {
        model.status = PosteriorStatus::Cancelled;
        return model;
    }
    if (!model.search.found) {
        model.status = PosteriorStatus::Underflow;
        model.problem = "the probabilities of every path underflow at every set of hyperparameters tried";
        return model;
    }
    model.hyperparameters = model.search.best;
    // A data sample of the coarse grid spans several of the fine one: its log
    // rate is about the mean of theirs, whose spread is sqrt(f) times larger.
    model.hyperparameters.width *= std::sqrt(static_cast<double>(model.searchCoarsening));

    // The intervals' paths.
    std::vector<const Lattice*> sampled;
    std::vector<uint64_t> keys;
    for (size_t k = 0; k < built.size(); ++k) {
        sampled.push_back(request.sampleIntervals ? built[k].lattice.get() : nullptr);
        keys.push_back(StreamKey(request.seed, static_cast<uint64_t>(model.intervals[k].subModel)));
    }
    std::vector<IntervalPaths> paths;
    std::vector<SampleOutcome> outcomes;
    SampleAll(sampled, keys, {}, model.hyperparameters, request.paths, workers, meter, paths, outcomes);
    if (meter.Cancelled()) {
        model.status = PosteriorStatus::Cancelled;
        return model;
    }
    for (size_t k = 0; k < built.size(); ++k) {
        IntervalResult& r = model.intervals[k];
        if (!built[k].lattice || !request.sampleIntervals) continue;
        if (outcomes[k] == SampleOutcome::Done) {
            r.sampled = true;
            r.paths = std::move(paths[k]);
            r.logLikelihood = LogLikelihood(*built[k].lattice, model.hyperparameters.scale, r.paths.draw.logWeight);
        } else {
            r.refusal = UnderflowText(paths[k].draw, state, request.intervals[k]);
        }
    }

    // The folds, and the calibration from them.
    // Their paths are drawn back to the left-out tie point's depth only.
    std::vector<const Lattice*> foldLattices;
    std::vector<uint64_t> foldKeys;
    std::vector<int32_t> foldStops;
    for (size_t k = 0; k < foldBuilt.size(); ++k) {
        const Lattice* l = foldBuilt[k].lattice.get();
        foldLattices.push_back(l);
        const int32_t tie = request.folds[k].firstTie + 1;
        foldKeys.push_back(StreamKey(request.seed, 0x100000000ULL + static_cast<uint64_t>(tie)));
        foldStops.push_back(l ? PositionOnGrid(l->Depths(), state.tieDepths[tie]).g : 0);
    }
    std::vector<IntervalPaths> foldPaths;
    SampleAll(foldLattices, foldKeys, foldStops, model.hyperparameters, request.paths, workers, meter, foldPaths,
              outcomes);
    if (meter.Cancelled()) {
        model.status = PosteriorStatus::Cancelled;
        return model;
    }
    for (size_t k = 0; k < foldBuilt.size(); ++k) {
        model.calibration.folds.push_back(ScoreFold(state, request.folds[k], foldBuilt[k].lattice != nullptr,
                                                    foldBuilt[k].refusal, outcomes[k], foldPaths[k]));
    }
    Calibrate(model.calibration);

    ReadSamples(state, model);
    const bool any = !model.samples.empty() || (!request.sampleIntervals && model.calibration.usedFolds > 0);
    model.status = any ? PosteriorStatus::Done : PosteriorStatus::NothingSampled;
    if (!any) model.problem = request.sampleIntervals ? "no interval could be sampled" : "no fold could be sampled";
    return model;
}

}  // namespace lumbo::posterior

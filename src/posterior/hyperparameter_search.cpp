/*
 * Searches for the hyperparameters whose summed log-likelihood over every lattice is highest. It
 * starts from a fixed scale-by-width grid, carries the search past a grid edge while the best lies
 * on it, then refines scale and width around the best by shrinking factors. When some lattice
 * allows hiatuses, it finally tries other hiatus values. Every evaluation runs one forward pass
 * per lattice and pair, and the progress meter can stop the search at any column.
 */
#include "posterior/hyperparameter_search.h"

#include <algorithm>
#include <cmath>

#include "posterior/job_pool.h"

namespace lumbo::posterior {
namespace {

// With kWidths this makes 6 × 4 = 24 grid pairs, all with hiatus 0.01.
constexpr double kScales[] = {0.05, 0.1, 0.2, 0.4, 0.8, 1.6};
constexpr double kWidths[] = {0.12, 0.25, 0.5, 1.0};
constexpr double kHiatuses[] = {0.001, 0.003, 0.01, 0.03, 0.1};
constexpr int32_t kEdgeSteps = 3;  // grid points added beyond an edge, at most

// Hiatus values change nothing unless some lattice allows hiatuses, so the hiatus step runs only
// then.
bool AnyHiatuses(const std::vector<const Lattice*>& lattices) {
    for (const Lattice* l : lattices) {
        if (l->Hiatuses()) return true;
    }
    return false;
}

class Search {
public:
    Search(const std::vector<const Lattice*>& lattices, int32_t workers, ProgressMeter& meter)
        : lattices_(lattices), workers_(std::max(workers, 1)), meter_(meter) {}

    // The log-likelihood of each pair, every lattice a job; the same sums
    // (in lattice order) however the jobs are spread.
    std::vector<double> Evaluate(const std::vector<Hyperparameters>& pairs) {
        const int32_t n = static_cast<int32_t>(lattices_.size());
        // parts[p * n + l] holds pair p's result on lattice l.
        std::vector<double> parts(pairs.size() * n, 0.0);
        const int32_t jobs = static_cast<int32_t>(pairs.size()) * n;
        // Few jobs for the threads: each pass shares its columns among them.
        const bool wide = jobs < workers_;
        RunJobsTicking(
            wide ? 1 : jobs, wide ? 0 : workers_,
            [&](int32_t first) {
                const int32_t begin = wide ? 0 : first, end = wide ? jobs : first + 1;
                ColumnTeam team(wide ? workers_ : 1);
                for (int32_t job = begin; job < end; ++job) {
                    const Hyperparameters& h = pairs[job / n];
                    const Lattice& lattice = *lattices_[job % n];
                    const RunLengthPrior prior = PriorFor(lattice, h);
                    ForwardPass pass(lattice, prior, EmissionFor(lattice, h.scale), team);
                    // Progress per column is NLocal times the number of open rows, which follows
                    // the kernel's work.
                    const double columnWork = lattice.NLocal();
                    const PassOutcome outcome =
                        pass.Run(0, lattice.Cols() - 2, nullptr, 0, nullptr, [&](int32_t column) {
                            meter_.Add(columnWork * lattice.Open(column).Count());
                            if (wide) meter_.Report();
                            return meter_.KeepGoing();
                        });
                    // A pass that is stopped or underflows scores minus infinity, so the pair can
                    // never become the best.
                    parts[job] = outcome == PassOutcome::Done ? LogLikelihood(lattice, h.scale, pass.LogWeight())
                                                              : -INFINITY;
                }
            },
            [&] { meter_.Report(); });
        std::vector<double> sums(pairs.size(), 0.0);
        for (size_t p = 0; p < pairs.size(); ++p) {
            for (int32_t l = 0; l < n; ++l) sums[p] += parts[p * n + l];
            // A not-a-number sum is treated as minus infinity, so it can never compare as best.
            if (std::isnan(sums[p])) sums[p] = -INFINITY;
            result_.points.push_back({pairs[p], sums[p]});
            // A pair becomes best when it is the first finite sum or strictly beats the current
            // best; ties keep the earlier pair. Every pair is still recorded in points.
            if (sums[p] > result_.logLikelihood || !result_.found) {
                if (sums[p] > -INFINITY) {
                    result_.best = pairs[p];
                    result_.logLikelihood = sums[p];
                    result_.found = true;
                }
            }
        }
        return sums;
    }

    // Tries factor^k times one hyperparameter of the best, k = -1, 1; keeps
    // the better.
    void Refine(double Hyperparameters::*field, double factor) {
        if (!result_.found || !meter_.KeepGoing()) return;
        Hyperparameters lo = result_.best, hi = result_.best;
        // With scale 0.4 and factor √2, this tries about 0.283 and 0.566.
        lo.*field /= factor;
        hi.*field *= factor;
        Evaluate({lo, hi});
    }

    // Carries a grid edge on while the best lies on it.
    void BeyondEdge(double Hyperparameters::*field, double edgeLow, double edgeHigh, double factor) {
        for (int32_t step = 0; step < kEdgeSteps && result_.found && meter_.KeepGoing(); ++step) {
            const double v = result_.best.*field;
            Hyperparameters next = result_.best;
            // With best scale 0.05, this tries 0.025 and lowers edgeLow to it. If 0.05 stays best,
            // it is no longer on either edge and the loop ends; otherwise the search goes on, at
            // most to 0.00625.
            if (v <= edgeLow) {
                next.*field = v / factor;
                edgeLow = next.*field;
            } else if (v >= edgeHigh) {
                next.*field = v * factor;
                edgeHigh = next.*field;
            } else {
                return;
            }
            Evaluate({next});
        }
    }

    SearchResult Run() {
        result_.logLikelihood = -INFINITY;
        std::vector<Hyperparameters> grid;
        for (double scale : kScales) {
            for (double width : kWidths) grid.push_back({scale, width, 0.01});
        }
        Evaluate(grid);
        BeyondEdge(&Hyperparameters::scale, kScales[0], kScales[5], 2);
        BeyondEdge(&Hyperparameters::width, kWidths[0], kWidths[3], 2);
        // The factor shrinks from √2 to 2^0.25, halving the step in log terms, and each Refine
        // centres on the best found so far.
        for (double factor : {std::sqrt(2.0), std::pow(2.0, 0.25)}) {
            Refine(&Hyperparameters::scale, factor);
            Refine(&Hyperparameters::width, factor);
        }
        if (AnyHiatuses(lattices_) && result_.found && meter_.KeepGoing()) {
            std::vector<Hyperparameters> pairs;
            for (double h : kHiatuses) {
                Hyperparameters p = result_.best;
                p.hiatus = h;
                // Only this step changes the hiatus, so best.hiatus is still 0.01 and exactly four
                // pairs are tried.
                if (h != result_.best.hiatus) pairs.push_back(p);
            }
            Evaluate(pairs);
        }
        // A search that was stopped reports no result, even though points were evaluated.
        if (!meter_.KeepGoing()) result_.found = false;
        return result_;
    }

private:
    const std::vector<const Lattice*>& lattices_;
    int32_t workers_;
    ProgressMeter& meter_;
    SearchResult result_;
};

}  // namespace

int32_t PlannedSearchPasses(bool hiatuses) {
    // The most pairs the search evaluates: 24 grid pairs, up to 3 per edge search for 2 fields, 2
    // factors × 2 fields × 2 points, and 4 hiatus values. Edge searches may stop early.
    return 24 + 2 * kEdgeSteps + 8 + (hiatuses ? 4 : 0);
}

SearchResult SearchHyperparameters(const std::vector<const Lattice*>& lattices, int32_t workers,
                                   ProgressMeter& meter) {
    Search search(lattices, workers, meter);
    return search.Run();
}

}  // namespace lumbo::posterior

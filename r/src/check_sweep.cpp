// lumbo_check() and lumbo_sweep(): the leave-one-out check and the settings
// sweep of lumbo-cli check and sweep, on the engine's worker threads while
// R's thread reports progress and watches for an interrupt.
#include "quality/leave_one_out.h"
#include "quality/model_diagnostics.h"
#include "quality/quality_report.h"
#include "quality/recommendation.h"
#include "quality/run_diagnostics.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"
#include "request.h"
#include "to_r.h"

using namespace lumbo;
using namespace lumbo::r;

// [[Rcpp::export]]
SEXP engine_check(Rcpp::List inputs, Rcpp::List settings, int workers, std::string unit) {
    // Loads the model for a quality check and runs leave-one-out with an interrupt callback. It
    // refuses when no fold aligned, and otherwise returns one record per fold along with the RMS
    // values and summary.
    return Guarded([&]() -> SEXP {
        const ModelRequest request = TakeModelRequest(inputs, settings);
        Session s;
        LoadModel(s, request, LoadFor::Quality);
        const ModelSnapshot snapshot = TakeSnapshot(s.state, s.view);
        InterruptCheck& interrupts = s.view.Interrupts();
        const LeaveOneOut check = RunLeaveOneOut(snapshot, request.overrides, workers,
                                                 [&interrupts](int32_t, int32_t) { return !interrupts(); });
        RaiseInterruptIf(interrupts);
        // When no fold could be aligned, the whole call is refused. Each fold's own refusal is
        // listed under its 1-based tie point.
        if (check.usedFolds == 0) {
            std::vector<PartRefusal> refusals;
            for (const Fold& f : check.folds) refusals.push_back({f.tiePoint + 1, f.refusal, {}});
            throw Failure("refused", "No fold could be aligned with these settings.", {}, refusals);
        }
        std::vector<int> tie;
        std::vector<double> depth, age, alignedAge, alignedError, linearAge, linearError;
        std::vector<bool> aligned;
        std::vector<std::string> refusal, warnings;
        for (const Fold& f : check.folds) {
            tie.push_back(f.tiePoint + 1);
            depth.push_back(f.depth);
            age.push_back(f.age);
            aligned.push_back(f.aligned);
            // An unaligned fold has NA aligned age and error, but its linear age and error are
            // always filled.
            alignedAge.push_back(f.aligned ? f.alignedAge : NA_REAL);
            alignedError.push_back(f.aligned ? f.AlignedError() : NA_REAL);
            linearAge.push_back(f.linearAge);
            linearError.push_back(f.LinearError());
            refusal.push_back(f.refusal);
            for (const std::string& w : FormatWarnings(f.diagnostics)) {
                // Each warning is prefixed with its fold, so the warnings from different folds can
                // be told apart in one list.
                warnings.push_back("without tie point " + std::to_string(f.tiePoint + 1) + ": " + w);
            }
        }
        return NamedList()
            .Add("folds", NamedList()
                              .Add("tie_point", tie)
                              .Add("depth", depth)
                              .Add("age", age)
                              .Add("aligned", aligned)
                              .Add("aligned_age", alignedAge)
                              .Add("aligned_error", alignedError)
                              .Add("linear_age", linearAge)
                              .Add("linear_error", linearError)
                              .Add("refusal", refusal)
                              .List())
            .Add("used_folds", check.usedFolds)
            .Add("aligned_rms", check.alignedRms)
            .Add("linear_rms", check.linearRms)
            .Add("summary", LeaveOneOutLine(check, unit))
            .Add("settings", request.overrides.Describe())
            .Add("warnings", warnings)
            .Add("model_warning", FormatModelWarning(DiagnoseModel(snapshot.state)))
            .List();
    });
}

// [[Rcpp::export]]
SEXP engine_sweep(Rcpp::List inputs, Rcpp::List settings, Rcpp::Nullable<std::string> grid, int workers,
                  std::string unit) {
    // Parses the grid, expands it and loads the model. It then runs the sweep on the worker
    // threads and returns the table, the recommendation, the ages and the spread.
    return Guarded([&]() -> SEXP {
        const ModelRequest request = TakeModelRequest(inputs, settings);
        SweepGrid parsed;
        try {
            parsed = grid.isNotNull() ? ParseGrid(Rcpp::as<std::string>(grid.get())) : DefaultGrid();
        } catch (const LumboError& e) {
            // A grid parse error is reported to R as a usage error.
            Usage(e.what());
        }
        std::vector<SettingsOverrides> grid_settings = ExpandGrid(parsed);
        // The grid gives the alignment settings only, so every setting gets the caller's matrices
        // choice.
        for (SettingsOverrides& g : grid_settings) g.matrices = request.overrides.matrices;
        Session s;
        LoadModel(s, request, LoadFor::Quality);
        ModelSnapshot snapshot = TakeSnapshot(s.state, s.view);
        // The tie point count is known only after loading. The leave-one-out check inside the
        // sweep needs at least three.
        if (snapshot.state.tiePointCount < 3) {
            throw Failure("error", "A sweep needs at least three tie points for its leave-one-out check");
        }
        InterruptCheck& interrupts = s.view.Interrupts();
        const SweepResult sweep = RunSweep(snapshot, grid_settings, workers,
                                           [&interrupts](int32_t, int32_t) { return !interrupts(); });
        // An interrupt ends the call here, before a recommendation is drawn from a partial sweep.
        RaiseInterruptIf(interrupts);
        const Recommendation recommendation = Recommend(sweep);
        // A spread over zero unflagged settings is returned as it is, with settings = 0.
        const SettingsSpread spread = ComputeSpread(sweep);
        std::vector<int> members;
        // Member indices are made 1-based for R.
        for (size_t m : recommendation.members) members.push_back(static_cast<int>(m) + 1);
        return NamedList()
            .Add("table_csv", SweepTableCsv(sweep, recommendation))
            .Add("summary", "RMS in " + unit + ". " + recommendation.explanation)
            .Add("recommendation", NamedList()
                                       .Add("linear", recommendation.linear)
                                       .Add("members", members)
                                       .Add("folds", recommendation.folds)
                                       .Add("median_rms", recommendation.medianRms)
                                       .Add("linear_rms", recommendation.linearRms)
                                       .Add("required_ratio", recommendation.requiredRatio)
                                       .Add("folds_won", recommendation.foldsWon)
                                       .Add("explanation", recommendation.explanation)
                                       .List())
            .Add("ages", NamedList()
                             .Add("depth", sweep.depths)
                             .Add("age", recommendation.ages)
                             .Add("linear_age", sweep.linearAges)
                             .List())
            .Add("spread", NamedList()
                               .Add("settings", spread.settings)
                               .Add("depth", spread.depths)
                               .Add("min_age", spread.minAges)
                               .Add("median_age", spread.medianAges)
                               .Add("max_age", spread.maxAges)
                               .List())
            .Add("model_warning", FormatModelWarning(DiagnoseModel(snapshot.state)))
            .List();
    });
}

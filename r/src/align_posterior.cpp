// lumbo_align() and lumbo_posterior(): the model loaded as lumbo-cli align
// and lumbo-cli posterior load it, the runs of the engine, and what they
// give as plain R values (the R side makes the data frames).
#include <charconv>

#include "align/run_alignment.h"
#include "align/run_settings.h"
#include "core/navigation.h"
#include "posterior/posterior_files.h"
#include "posterior/posterior_model.h"
#include "posterior/posterior_samples.h"
#include "quality/model_diagnostics.h"
#include "quality/posterior_request.h"
#include "quality/run_diagnostics.h"
#include "quality/run_from_controls.h"
#include "request.h"
#include "to_r.h"

using namespace lumbo;
using namespace lumbo::r;

namespace lumbo::r {

namespace {

// Copies the first four columns of state.result, with the row count being the smaller of dataCount
// and result.Rows(). For example, 120 data rows and a 100-row result give a 100 x 4 table.
Rcpp::NumericMatrix ResultTable(const WorkingState& state) {
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    Rcpp::NumericMatrix table(rows, 4);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < 4; ++c) table(r, c) = state.result[r][c];
    }
    return table;
}

Rcpp::List TiePoints(const WorkingState& state) {
    return NamedList().Add("depth", state.tieDepths).Add("age", state.tieTimes).List();
}

// Builds one record per sub-model, numbered from 1. It stops at tiePointCount - 1 records or at
// the size of subModelSettings, whichever comes first. For example, 4 tie points and 5 stored
// settings give 3 records. A costMethod of 1 reads "correlation", and any other value reads
// "euclide".
Rcpp::List SettingsRecords(const WorkingState& state) {
    std::vector<int> subModel, window;
    std::vector<double> minRate, maxRate, elasticity;
    std::vector<std::string> method;
    std::vector<bool> hiatuses;
    for (int32_t k = 0; k + 1 < state.tiePointCount && k < static_cast<int32_t>(state.subModelSettings.size()); ++k) {
        const SubModelSettings& s = state.subModelSettings[k];
        subModel.push_back(k + 1);
        minRate.push_back(s.minRate);
        maxRate.push_back(s.maxRate);
        window.push_back(s.windowLength);
        method.push_back(s.costMethod == 1 ? "correlation" : "euclide");
        elasticity.push_back(s.elasticity);
        hiatuses.push_back(s.allowHiatuses);
    }
    return NamedList()
        .Add("sub_model", subModel)
        .Add("min_rate", minRate)
        .Add("max_rate", maxRate)
        .Add("window", window)
        .Add("method", method)
        .Add("elasticity", elasticity)
        .Add("hiatuses", hiatuses)
        .List();
}

// The header comes first, then one row per completed run, each ending in a newline. No runs gives
// the header line alone.
std::string DiagnosticsCsv(const std::vector<RunDiagnostics>& runs) {
    std::string text = DiagnosticsCsvHeader() + "\n";
    for (const RunDiagnostics& d : runs) text += DiagnosticsCsvRow(d) + "\n";
    return text;
}

// Flattens the warnings of every run into one list, in run order.
std::vector<std::string> Warnings(const std::vector<RunDiagnostics>& runs) {
    std::vector<std::string> lines;
    for (const RunDiagnostics& d : runs) {
        for (const std::string& w : FormatWarnings(d)) lines.push_back(w);
    }
    return lines;
}

int32_t SubModelCount(const WorkingState& state) { return state.tiePointCount - 1; }

// Only the upper bound is checked here; both callers pass a number of 1 or more. For example, with
// 4 tie points, k = 4 gives "submodel 4: the time model has 3 sub-model(s)".
void CheckSubModel(const WorkingState& state, int32_t k) {
    if (k > SubModelCount(state)) {
        Usage("submodel " + std::to_string(k) + ": the time model has " + std::to_string(SubModelCount(state)) +
              " sub-model(s)");
    }
}

// The runs of lumbo-cli align on the session's model.
class Aligner {
public:
    // Holds references only, so the Session and the overrides must outlive the Aligner.
    Aligner(Session& s, const SettingsOverrides& overrides) : s_(s), overrides_(overrides) {}

    // The current sub-model with the settings the controls hold and the
    // arguments over them; true when it completed. A refusal throws when
    // `single`, and is listed otherwise.
    bool RunCurrent(bool single) {
        // Any messages left from earlier are discarded, so the messages read after the run belong
        // to this run only.
        s_.view.TakeMessages();
        // k is taken before the run, so a refusal or a completion names the sub-model that was
        // aligned.
        const int32_t k = s_.state.currentSubModel;
        RunReport report;
        try {
            // The caller's overrides are laid over the settings read from the controls for this
            // sub-model.
            const RunSettings settings = overrides_.Over(ReadRunSettings(s_.state, s_.view));
            report = RunAlignment(s_.state, settings, s_.view);
            ShowRefusal(s_.state, s_.view, report);
        } catch (const LumboError& e) {
            // A single run lets the error reach R. In RunAll the error is recorded and the loop
            // goes on to the next sub-model.
            if (single) throw;
            refusals.push_back({k, e.what(), {}});
            return false;
        } catch (const std::bad_alloc&) {
            // Running out of memory is handled like a refusal, recorded as "out of memory", when
            // aligning all sub-models.
            if (single) throw;
            refusals.push_back({k, "out of memory", {}});
            return false;
        }
        if (report.outcome == RunOutcome::Completed) {
            // Diagnostics are taken from the state right after the run, before another sub-model
            // is selected. diagnostics and aligned therefore grow together and stay in the same
            // order.
            diagnostics.push_back(DiagnoseRun(s_.state));
            aligned.push_back(k);
            return true;
        }
        // A stopped run is neither a completion nor a refusal, so nothing is recorded.
        if (report.outcome == RunOutcome::Stopped) return false;
        // A refused run reports through the view's messages. A single run throws on the first one,
        // and otherwise each message becomes a refusal. A refused run that left no message returns
        // false with nothing listed.
        for (const ShownMessage& m : s_.view.TakeMessages()) {
            if (single) throw Failure("refused", m.text, m.advice, {{k, m.text, m.advice}});
            refusals.push_back({k, m.text, m.advice});
        }
        return false;
    }

    void RunAll() {
        // The interrupt is checked before each sub-model, so a pending interrupt ends the loop
        // without starting another run.
        for (int32_t k = 1; k <= SubModelCount(s_.state) && !s_.view.Interrupts().Interrupted(); ++k) {
            try {
                SelectSubModel(s_.state, s_.view, k);
            } catch (const LumboError& e) {
                refusals.push_back({k, e.what(), {}});
                continue;
            }
            RunCurrent(false);
        }
    }

    std::vector<RunDiagnostics> diagnostics;
    std::vector<PartRefusal> refusals;
    std::vector<int32_t> aligned;

private:
    Session& s_;
    const SettingsOverrides& overrides_;
};

}  // namespace

}  // namespace lumbo::r

// [[Rcpp::export]]
SEXP engine_align(Rcpp::List inputs, Rcpp::List settings, bool all, int submodel) {
    // Loads the model as for align. It then runs either every sub-model or one, frees the run
    // matrices, and returns the table with the runs' records.
    return Guarded([&]() -> SEXP {
        const ModelRequest request = TakeModelRequest(inputs, settings);
        Session s;
        LoadModel(s, request, LoadFor::Align);
        // The model warning is taken from the freshly loaded state, before any run changes it.
        const std::string modelWarning = FormatModelWarning(DiagnoseModel(s.state));
        Aligner aligner(s, request.overrides);
        if (all) {
            aligner.RunAll();
            // An interrupt with nothing aligned is not reported as a refusal. It falls through to
            // RaiseInterruptIf below.
            if (aligner.aligned.empty() && !s.view.Interrupts().Interrupted()) {
                throw Failure("refused", "No sub-model was aligned", {}, aligner.refusals);
            }
        } else {
            // A submodel of 0 or less keeps the model's current sub-model.
            if (submodel > 0) {
                CheckSubModel(s.state, submodel);
                SelectSubModel(s.state, s.view, submodel);
            }
            aligner.RunCurrent(true);
        }
        std::vector<std::string> notes = s.importNotes;
        // Each RunCurrent drains the view when it starts, so the messages left here come only from
        // the last run or selection.
        for (const ShownMessage& m : s.view.TakeMessages()) notes.push_back(m.text);
        // The matrices of the last run are no result: their memory goes back
        // before R copies the table.
        s.state.cost.Clear();
        s.state.accumulated.Clear();
        s.state.leanCells.reset();
        // The interrupt is raised only after the matrices are freed, and before any R value is
        // built.
        RaiseInterruptIf(s.view.Interrupts());
        return NamedList()
            .Add("table", ResultTable(s.state))
            .Add("aligned", aligner.aligned)
            .Add("sub_models", SubModelCount(s.state))
            .Add("diagnostics_csv", DiagnosticsCsv(aligner.diagnostics))
            .Add("warnings", Warnings(aligner.diagnostics))
            .Add("refusals", RefusalList(aligner.refusals))
            .Add("notes", notes)
            .Add("model_warning", modelWarning)
            .Add("tie_points", TiePoints(s.state))
            .Add("settings", SettingsRecords(s.state))
            .List();
    });
}

namespace lumbo::r {

namespace {

// Builds one row per sample, with row numbers made 1-based. The sub-model comes from the sample's
// interval, so each sample's interval must index model.intervals.
Rcpp::List Quantiles(const posterior::PosteriorModel& model) {
    const size_t n = model.samples.size();
    std::vector<double> depth(n), age50(n), age2(n), age16(n), age84(n), age97(n), rate50(n), rate2(n), rate97(n),
        raw2(n), raw97(n);
    std::vector<int> row(n), subModel(n);
    for (size_t i = 0; i < n; ++i) {
        const posterior::SamplePosterior& s = model.samples[i];
        depth[i] = s.depth;
        row[i] = s.row + 1;
        subModel[i] = model.intervals[static_cast<size_t>(s.interval)].subModel;
        age50[i] = s.age.p50;
        age2[i] = s.age.p2_5;
        age16[i] = s.age.p16;
        age84[i] = s.age.p84;
        age97[i] = s.age.p97_5;
        rate50[i] = s.rate.p50;
        rate2[i] = s.rate.p2_5;
        rate97[i] = s.rate.p97_5;
        raw2[i] = s.rawAge.p2_5;
        raw97[i] = s.rawAge.p97_5;
    }
    return NamedList()
        .Add("depth", depth)
        .Add("age_median", age50)
        .Add("age_p2.5", age2)
        .Add("age_p16", age16)
        .Add("age_p84", age84)
        .Add("age_p97.5", age97)
        .Add("rate_median", rate50)
        .Add("rate_p2.5", rate2)
        .Add("rate_p97.5", rate97)
        .Add("raw_age_p2.5", raw2)
        .Add("raw_age_p97.5", raw97)
        .Add("row", row)
        .Add("sub_model", subModel)
        .List();
}

// Samples x K calibrated ages, as the ensemble table holds them.
Rcpp::NumericMatrix Ensemble(const posterior::PosteriorModel& model, int32_t members) {
    // K is members when it is between 1 and paths, and paths otherwise. For example, with 1000
    // paths, members = 0 or 2000 gives 1000 columns and members = 50 gives 50. values holds paths
    // entries per sample row, so only the first K of each row are copied. Rows of unsampled
    // intervals keep Rcpp's initial zeros.
    const int32_t M = model.paths;
    const int32_t K = members <= 0 || members > M ? M : members;
    const int32_t N = static_cast<int32_t>(model.samples.size());
    Rcpp::NumericMatrix out(N, K);
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        if (!model.intervals[k].sampled) continue;
        const posterior::IntervalAges ages =
            posterior::CalibratedAges(model, static_cast<int32_t>(k), model.calibration.factor);
        for (size_t r = 0; r < ages.samples.size(); ++r) {
            for (int32_t m = 0; m < K; ++m) out(ages.samples[r], m) = ages.values[r * static_cast<size_t>(M) + m];
        }
    }
    return out;
}

// Reports tie points as 1-based. The raw-age quantiles and z of an unsampled fold are NA, and its
// refusal text explains why.
Rcpp::List Calibration(const posterior::PosteriorModel& model) {
    std::vector<int> tie;
    std::vector<double> depth, age, linear, median, lo, hi, z;
    std::vector<bool> sampled;
    std::vector<std::string> refusal;
    for (const posterior::FoldOutcome& f : model.calibration.folds) {
        tie.push_back(f.tiePoint + 1);
        depth.push_back(f.depth);
        age.push_back(f.age);
        linear.push_back(f.linearAge);
        sampled.push_back(f.sampled);
        median.push_back(f.sampled ? f.rawAge.p50 : NA_REAL);
        lo.push_back(f.sampled ? f.rawAge.p2_5 : NA_REAL);
        hi.push_back(f.sampled ? f.rawAge.p97_5 : NA_REAL);
        z.push_back(f.sampled ? f.z : NA_REAL);
        refusal.push_back(f.refusal);
    }
    return NamedList()
        .Add("widening_factor", model.calibration.factor)
        .Add("folds_used", model.calibration.usedFolds)
        .Add("median_abs_z", model.calibration.medianAbsZ)
        .Add("folds", NamedList()
                          .Add("tie_point", tie)
                          .Add("depth", depth)
                          .Add("age", age)
                          .Add("linear_age", linear)
                          .Add("sampled", sampled)
                          .Add("raw_age_median", median)
                          .Add("raw_age_p2.5", lo)
                          .Add("raw_age_p97.5", hi)
                          .Add("z", z)
                          .Add("refusal", refusal)
                          .List())
        .List();
}

// The seed as digits (R's numbers hold only 53 bits).
uint64_t SeedOf(const std::string& text) {
    // std::from_chars rejects a sign, and it reports values above 2^64 - 1 as out of range.
    // Checking that ptr reached the end rejects trailing text, so "12a" stops at 'a' and is
    // refused, as is an empty string.
    uint64_t seed = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        Usage("seed takes a whole number from 0 to 2^64 - 1, not \"" + text + "\"");
    }
    return seed;
}

}  // namespace

}  // namespace lumbo::r

// [[Rcpp::export]]
SEXP engine_posterior(Rcpp::List inputs, Rcpp::List settings, bool all, int submodel, int samples, std::string seed,
                      int members, int workers) {
    // Loads the model as for posterior and samples either all sub-models or one. It turns the
    // model's status into an R error or interrupt, and returns quantiles, an ensemble and the
    // calibration.
    return Guarded([&]() -> SEXP {
        const ModelRequest request = TakeModelRequest(inputs, settings);
        Session s;
        LoadModel(s, request, LoadFor::Posterior);
        ModelSnapshot snapshot = TakeSnapshot(s.state, s.view);
        const WorkingState& state = snapshot.state;
        std::optional<int32_t> chosen;
        if (!all) {
            // chosen stays empty when all is set, which asks for every sub-model. Otherwise a
            // submodel of 0 or less means the current one.
            chosen = submodel > 0 ? submodel : state.currentSubModel;
            CheckSubModel(state, *chosen);
        }
        posterior::PosteriorRequest run = BuildPosteriorRequest(snapshot, request.overrides, chosen);
        // The samples, seed and workers arguments replace whatever BuildPosteriorRequest put in
        // these fields.
        run.paths = samples;
        run.seed = SeedOf(seed);
        run.workers = workers;
        InterruptCheck& interrupts = s.view.Interrupts();
        const posterior::PosteriorModel model =
            posterior::RunPosterior(state, run, [&interrupts](int32_t, int32_t) { return !interrupts(); });
        RaiseInterruptIf(interrupts);

        std::vector<PartRefusal> refusals;
        for (const posterior::IntervalResult& r : model.intervals) {
            // Only unsampled intervals that carry a refusal text are listed.
            if (!r.sampled && !r.refusal.empty()) refusals.push_back({r.subModel, r.refusal, {}});
        }
        std::vector<std::string> notes = s.importNotes;
        for (const posterior::FoldOutcome& f : model.calibration.folds) {
            // Unsampled folds are reported as notes, not refusals, using 1-based tie point
            // numbers.
            if (!f.sampled) {
                notes.push_back("Fold without tie point " + std::to_string(f.tiePoint + 1) +
                                " not sampled: " + f.refusal);
            }
        }
        switch (model.status) {
            case posterior::PosteriorStatus::Done: break;
            // A cancelled run reaches R as an interrupt. An underflow is an error, and a run with
            // nothing sampled is a refusal that lists the intervals' refusals.
            case posterior::PosteriorStatus::Cancelled: throw Rcpp::internal::InterruptedException();
            case posterior::PosteriorStatus::Underflow:
                throw Failure("error", "The posterior cannot be computed: " + model.problem +
                                           ". The costs are too large for any path to keep a probability");
            case posterior::PosteriorStatus::NothingSampled:
                throw Failure("refused", "No sub-model was sampled", {}, refusals);
        }
        std::vector<int> sampled;
        for (const posterior::IntervalResult& r : model.intervals) {
            if (r.sampled) sampled.push_back(r.subModel);
        }
        // The median ages go into a copy, so state stays as loaded for the model warning and tie
        // points below.
        WorkingState withMedians = state;
        posterior::PutMedianAges(withMedians, model);
        NamedList suggestion;
        // With no suggestion the list stays empty; otherwise the row is made 1-based.
        if (model.suggestion.any) {
            suggestion.Add("depth", model.suggestion.depth)
                .Add("width_95", model.suggestion.width)
                .Add("row", model.suggestion.row + 1);
        }
        return NamedList()
            .Add("quantiles", Quantiles(model))
            .Add("ensemble", Ensemble(model, members))
            .Add("paths", model.paths)
            .Add("hyperparameters", NamedList()
                                        .Add("scale", model.hyperparameters.scale)
                                        .Add("width", model.hyperparameters.width)
                                        .Add("hiatus", model.hiatuses ? model.hyperparameters.hiatus : NA_REAL)
                                        .Add("description", model.hyperparameters.Describe(model.hiatuses))
                                        .Add("tries", static_cast<int>(model.search.points.size()))
                                        .Add("search_coarsening", model.searchCoarsening)
                                        .List())
            .Add("calibration", Calibration(model))
            .Add("mean_width_95", model.meanWidth95)
            .Add("suggestion", suggestion.List())
            .Add("sampled", sampled)
            .Add("refusals", RefusalList(refusals))
            .Add("notes", notes)
            .Add("model_warning", FormatModelWarning(DiagnoseModel(state)))
            .Add("tie_points", TiePoints(state))
            .Add("table", ResultTable(withMedians))
            .Add("intervals_csv", posterior::IntervalsTable(model))
            .List();
    });
}

// lumbo.posterior's compiled half: the age posterior of one sub-model or of
// all of them, as "lumbo-cli posterior" runs it, without the interpreter's
// lock; PosteriorResult, whose arrays are the per-sample quantiles and the
// ensemble, and whose files are the command line's bytes.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "binding_errors.h"
#include "bindings.h"
#include "io/atomic_file.h"
#include "io/result_file.h"
#include "model_loading.h"
#include "numpy_arrays.h"
#include "output_guard.h"
#include "posterior/posterior_files.h"
#include "posterior/posterior_samples.h"
#include "progress_relay.h"
#include "quality/model_diagnostics.h"
#include "quality/posterior_request.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Everything a posterior call leaves for PosteriorResult: Posterior builds it once, and afterwards
// the properties and write methods only read it.
struct PosteriorOutcome {
    WorkingState state;  // the model the posterior ran on (its result table as loaded)
    posterior::PosteriorModel model;
    int32_t members = 0;  // ensemble columns (paths=K), all the paths when 0
    std::vector<PartRefusal> refusals;  // sub-models not sampled
    std::vector<std::string> notes;     // what lumbo-cli prints that refused nothing
    std::string unit;
    bool cancelled = false;
    std::vector<FileUse> inputFiles;  // the files read, which no output may replace
    std::string modelWarning;         // the whole model's advice, empty for none
};

// The same words as lumbo-cli posterior's notes on standard error.
void NoteIgnoredSettings(const SettingsOverrides& overrides, std::vector<std::string>& notes) {
    if (overrides.elasticity) {
        notes.push_back("Note: Elasticity (dv/dt) has no meaning in the posterior (every run length the rate band "
                        "allows is weighed by the rate prior); it is ignored.");
    }
    if (overrides.matrices) {
        notes.push_back("Note: --matrices has no meaning in the posterior (it keeps forward columns within the "
                        "memory a lean run's checkpoints take); it is ignored.");
    }
}

// Works in three phases. With the GIL held it reads the request, the input files and the member
// count from the Python dicts. With the GIL released it loads the model, checks the sub-model, and
// builds and runs the posterior. With the GIL back it re-raises a callback exception or an
// interrupt, reports warnings, and turns the status into a cancelled flag, a refusal list or an
// exception.
std::unique_ptr<PosteriorOutcome> Posterior(const py::dict& inputs, const py::dict& options, bool all,
                                            std::optional<int32_t> subModel, int32_t samples, uint64_t seed,
                                            std::optional<int32_t> members, int32_t workers,
                                            const std::string& unit, py::object progress) {
    const ModelRequest request = TakeModelRequest(inputs, options);
    ProgressRelay relay(std::move(progress));
    auto out = std::make_unique<PosteriorOutcome>();
    std::vector<std::string> warnings;
    out->unit = unit;
    // Recorded now, so every later write method refuses to overwrite a file this call read.
    out->inputFiles = ModelInputFiles(inputs);
    // Without members= the ensemble keeps one column per requested sample: samples=500 gives
    // members 500, and Ensemble caps any count above the paths drawn.
    out->members = members.value_or(samples);
    {
        // Nothing inside this block may touch Python objects; the relay takes the lock itself only
        // when it calls the callback.
        py::gil_scoped_release unlocked;
        Session session;
        ModelSnapshot snapshot = LoadForPosterior(session, request);
        out->notes = session.importNotes;
        // Notes get the import notes followed by the session's warnings, while warnings keeps its
        // own copy for EmitModelWarnings once the lock is back.
        out->notes.insert(out->notes.end(), session.warnings.begin(), session.warnings.end());
        warnings = session.warnings;
        const WorkingState& state = snapshot.state;
        std::optional<int32_t> chosen;
        // With all set, chosen stays empty and every sub-model is requested.
        if (!all) {
            chosen = subModel ? *subModel : state.currentSubModel;
            // The check lets through any index up to tiePointCount - 1: with 4 tie points the
            // message counts 3 sub-models, and index 4 is the first refused.
            if (*chosen > state.tiePointCount - 1) {
                throw UsageError("submodel " + std::to_string(*chosen) + ": the time model has " +
                                 std::to_string(state.tiePointCount - 1) + " sub-model(s)");
            }
        }
        const SettingsOverrides& overrides = request.settings.overrides;
        NoteIgnoredSettings(overrides, out->notes);
        // The sample count, seed and workers from the call replace whatever the request built from
        // the snapshot and the overrides.
        posterior::PosteriorRequest run = BuildPosteriorRequest(snapshot, overrides, chosen);
        run.paths = samples;
        run.seed = seed;
        run.workers = workers;
        // The callback runs on the engine's waiting thread; a false answer cancels the run, which
        // then ends as PosteriorStatus::Cancelled rather than as an exception.
        out->model = posterior::RunPosterior(state, run, [&relay](int32_t done, int32_t total) {
            return relay(done, total);
        });
        // Diagnosed before the state is moved out of the snapshot, because snapshot.state cannot
        // be relied on after the move.
        out->modelWarning = FormatModelWarning(DiagnoseModel(snapshot.state));
        out->state = std::move(snapshot.state);
    }
    // Rethrow comes before the status is read, so an exception from the callback or a Ctrl+C wins
    // over whatever status the stopped run reports.
    relay.Rethrow();
    // Only a completed run gets the final total-of-total count; a cancelled run leaves the
    // callback at its last count.
    if (out->model.status == posterior::PosteriorStatus::Done) relay.Finish();
    EmitModelWarnings(warnings);
    const posterior::PosteriorModel& model = out->model;
    for (const posterior::IntervalResult& r : model.intervals) {
        // A sub-model counts as refused only when it was not sampled and gives a reason.
        if (!r.sampled && !r.refusal.empty()) out->refusals.push_back({r.subModel, r.refusal, {}});
    }
    for (const posterior::FoldOutcome& f : model.calibration.folds) {
        if (!f.sampled) {
            // tiePoint is held from 0 and printed from 1.
            out->notes.push_back("Fold without tie point " + std::to_string(f.tiePoint + 1) +
                                 " not sampled: " + f.refusal);
        }
    }
    // Cancelled still returns a result with what was computed; Underflow and NothingSampled throw,
    // so no result is returned for them.
    switch (model.status) {
        case posterior::PosteriorStatus::Done: break;
        case posterior::PosteriorStatus::Cancelled: out->cancelled = true; break;
        case posterior::PosteriorStatus::Underflow:
            throw LumboError("The posterior cannot be computed: " + model.problem +
                             ". The costs are too large for any path to keep a probability; nothing written");
        case posterior::PosteriorStatus::NothingSampled:
            throw AllPartsRefused("No sub-model was sampled", out->refusals);
    }
    return out;
}

// One figure of every data sample the posterior covers, in depth order.
template <class Get>
py::array_t<double> SampleColumn(const PosteriorOutcome& o, Get get) {
    // Builds one value per sample, in the order of model.samples, and hands the vector to
    // TakeArray.
    std::vector<double> values;
    values.reserve(o.model.samples.size());
    for (const posterior::SamplePosterior& s : o.model.samples) values.push_back(get(s));
    return TakeArray(std::move(values));
}

// Samples x K calibrated ages, the rows and columns of the ensemble table.
py::array_t<double> Ensemble(const PosteriorOutcome& o, std::optional<int32_t> members) {
    const posterior::PosteriorModel& model = o.model;
    const int32_t M = model.paths;
    const int32_t asked = members.value_or(o.members);
    // K falls back to all M paths when the count asked for is zero, negative or more than were
    // drawn: with M=200, paths=50 gives 50 columns and paths=300 gives 200.
    const py::ssize_t K = asked <= 0 || asked > M ? M : asked;
    const py::ssize_t N = static_cast<py::ssize_t>(model.samples.size());
    py::array_t<double> out({N, K});
    auto cells = out.mutable_unchecked<2>();
    for (size_t k = 0; k < model.intervals.size(); ++k) {
        if (!model.intervals[k].sampled) continue;
        // CalibratedAges gives M ages per sample of interval k, stored row after row, and
        // ages.samples maps each row to its output row; only the first K ages of each row are
        // copied.
        const posterior::IntervalAges ages =
            posterior::CalibratedAges(model, static_cast<int32_t>(k), model.calibration.factor);
        for (size_t r = 0; r < ages.samples.size(); ++r) {
            for (py::ssize_t m = 0; m < K; ++m) cells(ages.samples[r], m) = ages.values[r * M + m];
        }
    }
    return out;
}

// hiatus is None when the model has no hiatuses; tries counts the points the hyperparameter search
// visited.
py::dict HyperparametersDict(const posterior::PosteriorModel& m) {
    py::dict d;
    d["scale"] = m.hyperparameters.scale;
    d["width"] = m.hyperparameters.width;
    d["hiatus"] = m.hiatuses ? py::object(py::float_(m.hyperparameters.hiatus)) : py::none();
    d["description"] = m.hyperparameters.Describe(m.hiatuses);
    d["tries"] = m.search.points.size();
    d["search_coarsening"] = m.searchCoarsening;
    return d;
}

}  // namespace

void BindPosterior(py::module_& m) {
    using Sample = posterior::SamplePosterior;
    // dynamic_attr lets the Python side attach its own attributes to a result.
    py::class_<PosteriorOutcome>(m, "PosteriorResult", py::dynamic_attr())
        .def_property_readonly("depths", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.depth; });
        })
        .def_property_readonly("rows", [](const PosteriorOutcome& o) {
            std::vector<int32_t> rows;
            for (const Sample& s : o.model.samples) rows.push_back(s.row);
            return TakeArray(std::move(rows));
        }, "The result table row (data sample, from 0) of every depth.")
        .def_property_readonly("age_median", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.age.p50; });
        })
        .def_property_readonly("age_p2_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.age.p2_5; });
        })
        .def_property_readonly("age_p16", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.age.p16; });
        })
        .def_property_readonly("age_p84", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.age.p84; });
        })
        .def_property_readonly("age_p97_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.age.p97_5; });
        })
        .def_property_readonly("rate_median", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.rate.p50; });
        })
        .def_property_readonly("rate_p2_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.rate.p2_5; });
        })
        .def_property_readonly("rate_p97_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.rate.p97_5; });
        })
        .def_property_readonly("raw_age_p2_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.rawAge.p2_5; });
        }, "The 2.5 % quantile of the age as sampled, before the calibration widened it.")
        .def_property_readonly("raw_age_p97_5", [](const PosteriorOutcome& o) {
            return SampleColumn(o, [](const Sample& s) { return s.rawAge.p97_5; });
        })
        .def("ensemble", &Ensemble, py::arg("paths") = py::none(),
             "Data samples x K paths: each kept path's calibrated age (K = paths, or the posterior's "
             "keep_paths=, or every path drawn).")
        .def_property_readonly("hyperparameters", [](const PosteriorOutcome& o) { return HyperparametersDict(o.model); })
        .def_property_readonly("widening_factor", [](const PosteriorOutcome& o) { return o.model.calibration.factor; })
        .def_property_readonly("calibration_folds", [](const PosteriorOutcome& o) { return o.model.calibration.usedFolds; })
        .def_property_readonly("median_abs_z", [](const PosteriorOutcome& o) { return o.model.calibration.medianAbsZ; })
        .def_property_readonly("mean_width_95", [](const PosteriorOutcome& o) { return o.model.meanWidth95; })
        .def_property_readonly("suggestion", [](const PosteriorOutcome& o) -> py::object {
            // With no suggestion, Python sees None rather than a dict.
            const posterior::SuggestedTie& s = o.model.suggestion;
            if (!s.any) return py::none();
            py::dict d;
            d["depth"] = s.depth;
            d["width_95"] = s.width;
            d["row"] = s.row;
            return d;
        }, "The suggested tie point: the depth of the widest calibrated 95 % interval, or None.")
        .def_property_readonly("sampled", [](const PosteriorOutcome& o) {
            // Sub-models in the order of model.intervals, leaving out those not sampled.
            std::vector<int32_t> subModels;
            for (const posterior::IntervalResult& r : o.model.intervals) {
                if (r.sampled) subModels.push_back(r.subModel);
            }
            return subModels;
        })
        .def_property_readonly("model_warning",
                               [](const PosteriorOutcome& o) -> py::object {
                                   return o.modelWarning.empty() ? py::object(py::none()) : py::object(py::str(o.modelWarning));
                               },
                               "The whole model's advice (lumbo-cli prints it as \"Warning: the whole model: ...\"), or None.")
        .def_property_readonly("sub_models", [](const PosteriorOutcome& o) { return o.state.tiePointCount - 1; },
                               "The number of sub-models of the model (sampled or not).")
        .def_property_readonly("tie_points", [](const PosteriorOutcome& o) {
            // Pairs only as many tie points as both the depth and the time lists hold, lays them
            // out row by row, and reshapes the result to n rows of (depth, age).
            const size_t n = std::min(o.state.tieDepths.size(), o.state.tieTimes.size());
            std::vector<double> cells(2 * n);
            for (size_t i = 0; i < n; ++i) {
                cells[2 * i] = o.state.tieDepths[i];
                cells[2 * i + 1] = o.state.tieTimes[i];
            }
            return TakeArray(std::move(cells)).reshape({static_cast<py::ssize_t>(n), py::ssize_t{2}});
        }, "The time model's tie points the posterior ran on: rows of depth and age.")
        .def_readonly("refusals", &PosteriorOutcome::refusals)
        .def_readonly("notes", &PosteriorOutcome::notes)
        .def_readonly("unit", &PosteriorOutcome::unit)
        .def_readonly("cancelled", &PosteriorOutcome::cancelled)
        .def_property_readonly("paths", [](const PosteriorOutcome& o) { return o.model.paths; })
        .def_property_readonly("intervals_csv", [](const PosteriorOutcome& o) { return posterior::IntervalsTable(o.model); })
        .def(
            "write_intervals",
            [](const PosteriorOutcome& o, const std::filesystem::path& path) {
                // Each write checks against the inputs recorded at run time, because the result
                // can outlive the call and the output path is chosen only now.
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "intervals table"}});
                // The call guard releases the GIL for the whole lambda, so both the check and the
                // write run without it.
                WriteFileAtomically(path.string(), posterior::IntervalsTable(o.model));
            },
            "Writes the intervals file (CSV, one row per data sample), the bytes of lumbo-cli posterior --intervals.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_ensemble",
            [](const PosteriorOutcome& o, const std::filesystem::path& path, std::optional<int32_t> members) {
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "ensemble table"}});
                // Without paths= the count stored at run time is used, the same default ensemble()
                // takes.
                WriteFileAtomically(path.string(), posterior::EnsembleTable(o.model, members.value_or(o.members)));
            },
            "Writes the ensemble file (depth, then each kept path's age), the bytes of --ensemble; paths: the first K.",
            py::arg("file"), py::arg("paths") = py::none(), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_result",
            [](const PosteriorOutcome& o, const std::filesystem::path& path) {
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "result file"}});
                // Works on a copy, so the median ages never enter the kept state and write_result
                // can be called again on the same result.
                WorkingState withMedians = o.state;
                posterior::PutMedianAges(withMedians, o.model);
                SaveResult(withMedians, path.string());
            },
            "Writes the median ages as a result file, the bytes of lumbo-cli posterior -o.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def("__repr__", [](const PosteriorOutcome& o) {
            return "<lumbo.PosteriorResult " + std::to_string(o.model.samples.size()) + " samples, " +
                   std::to_string(o.model.paths) + " paths>";
        });

    // submodel and members are std::optional, so the Python side may pass None for them.
    m.def("posterior", &Posterior, py::arg("inputs"), py::arg("options"), py::arg("all"), py::arg("submodel"),
          py::arg("samples"), py::arg("seed"), py::arg("members"), py::arg("workers"), py::arg("unit"),
          py::arg("progress"));
}

}  // namespace lumbo::python

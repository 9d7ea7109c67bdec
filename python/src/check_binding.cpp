// lumbo.check's compiled half: the leave-one-out check of one set of
// settings, as "lumbo-cli check" runs it, on worker threads without the
// interpreter's lock.
#include <pybind11/stl.h>

#include "binding_errors.h"
#include "bindings.h"
#include "diagnostics_binding.h"
#include "model_loading.h"
#include "numpy_arrays.h"
#include "progress_relay.h"
#include "quality/leave_one_out.h"
#include "quality/model_diagnostics.h"
#include "quality/posterior_check.h"
#include "quality/quality_report.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Maps the empty string, which Check uses for "no advice", to None, so Python gets either None or
// the advice text and never an empty str.
py::object ModelWarningObject(const std::string& w) { return w.empty() ? py::object(py::none()) : py::object(py::str(w)); }

// What lumbo.check returns as CheckResult: the engine's leave-one-out result, plus the unit and
// the settings description. Both strings are filled while the interpreter's lock is still held, so
// the properties below can read them without touching the engine again.
struct CheckOutcome {
    LeaveOneOut check;
    std::string unit;
    std::string settings;  // the settings checked, described
    std::string modelWarning;  // the whole model's advice, empty for none
};

// Reads the request out of the Python dicts while the lock is held. It then releases the lock to
// load the model, diagnose it and run the folds. Once the lock is back, it lets the relay rethrow,
// finishes the progress display, emits the load warnings and refuses a run in which no fold was
// used. The order matters: nothing between the release and the end of the block may touch a Python
// object.
CheckOutcome Check(const py::dict& inputs, const py::dict& options, int32_t workers, const std::string& unit,
                   py::object progress) {
    // Taken before the release because reading the dicts needs the interpreter.
    const ModelRequest request = TakeModelRequest(inputs, options);
    ProgressRelay relay(std::move(progress));
    std::vector<std::string> warnings;
    CheckOutcome out;
    out.unit = unit;
    out.settings = request.settings.overrides.Describe();
    {
        // From here to the closing brace the lock is not held. Progress reaches Python only
        // through the relay, whose calls come from the engine's worker threads.
        py::gil_scoped_release unlocked;
        Session session;
        const ModelSnapshot snapshot = LoadForQuality(session, request);
        warnings = session.warnings;
        out.modelWarning = FormatModelWarning(DiagnoseModel(snapshot.state));
        // The lambda passes RunLeaveOneOut whatever the relay returns for each (done, total) pair.
        out.check = RunLeaveOneOut(snapshot, request.settings.overrides, workers,
                                   [&relay](int32_t done, int32_t total) { return relay(done, total); });
    }
    // Runs only after the block, so anything the relay kept is raised with the lock held, before
    // any result is looked at.
    relay.Rethrow();
    // A cancelled run does not finish the progress display.
    if (!out.check.cancelled) relay.Finish();
    EmitModelWarnings(warnings);
    // A cancelled run is returned even with no used fold. Only a completed run with zero used
    // folds becomes lumbo.Refused, and its reasons list every fold.
    if (!out.check.cancelled && out.check.usedFolds == 0) {
        std::vector<PartRefusal> refusals;
        // The engine's tiePoint is counted from 0, so a fold with tiePoint 2 is reported as tie
        // point 3. The advice is left empty because a fold carries only its refusal text.
        for (const Fold& f : out.check.folds) refusals.push_back({f.tiePoint + 1, f.refusal, {}});
        throw AllPartsRefused("No fold could be aligned with these settings.", refusals, "tie point");
    }
    return out;
}

// What lumbo.check_posterior returns as PosteriorCheckResult. The run's state lives in
// check.status rather than in a cancelled flag.
struct PosteriorCheckOutcome {
    PosteriorCheck check;
    std::string unit;
    std::string settings;
};

// "lumbo-cli check --posterior": the model loaded as check loads it.
PosteriorCheckOutcome CheckPosterior(const py::dict& inputs, const py::dict& options, int32_t samples,
                                     uint64_t seed, int32_t workers, const std::string& unit, py::object progress) {
    // Same order of steps as Check. The differences are the sample count and seed passed to the
    // run, and the absence of a whole-model warning.
    const ModelRequest request = TakeModelRequest(inputs, options);
    ProgressRelay relay(std::move(progress));
    std::vector<std::string> warnings;
    PosteriorCheckOutcome out;
    out.unit = unit;
    out.settings = request.settings.overrides.Describe();
    {
        py::gil_scoped_release unlocked;
        Session session;
        const ModelSnapshot snapshot = LoadForQuality(session, request);
        warnings = session.warnings;
        out.check = RunPosteriorCheck(snapshot, request.settings.overrides, samples, seed, workers,
                                      [&relay](int32_t done, int32_t total) { return relay(done, total); });
    }
    relay.Rethrow();
    // Only a run whose status is Done finishes the progress display. Cancelled and Underflow runs
    // leave it as it is.
    if (out.check.status == posterior::PosteriorStatus::Done) relay.Finish();
    EmitModelWarnings(warnings);
    // Underflow is tested before the zero-fold refusal, so it wins even when no fold was used. It
    // becomes a plain lumbo.Error carrying the engine's problem text.
    if (out.check.status == posterior::PosteriorStatus::Underflow) {
        throw LumboError("The posterior cannot be computed: " + out.check.problem);
    }
    // As in Check, a cancelled run is never refused for having no used fold.
    if (out.check.status != posterior::PosteriorStatus::Cancelled && out.check.usedFolds == 0) {
        std::vector<PartRefusal> refusals;
        for (const PosteriorFold& f : out.check.folds) refusals.push_back({f.fold.tiePoint + 1, f.fold.refusal, {}});
        throw AllPartsRefused("No fold could be sampled with these settings.", refusals, "tie point");
    }
    return out;
}

// One double per fold, in the order of check.folds, handed to numpy through TakeArray. Each of the
// array properties below builds a fresh array on every access.
template <class Get>
py::array_t<double> FoldColumn(const CheckOutcome& c, Get get) {
    std::vector<double> values;
    for (const Fold& f : c.check.folds) values.push_back(get(f));
    return TakeArray(std::move(values));
}

}  // namespace

void BindCheck(py::module_& m) {
    // Every index shown to Python adds 1 to the engine's 0-based tiePoint, so it matches the Tie
    // column of the printed table.
    py::class_<Fold>(m, "Fold", "One interior tie point left out: the age the alignment gave at its depth "
                                "against its own age, and linear's.")
        .def_property_readonly("tie_point", [](const Fold& f) { return f.tiePoint + 1; },
                               "The tie point left out, counted from 1 as the table's Tie column.")
        .def_readonly("depth", &Fold::depth)
        .def_readonly("age", &Fold::age)
        .def_readonly("aligned", &Fold::aligned)
        .def_readonly("aligned_age", &Fold::alignedAge)
        .def_property_readonly("aligned_error", &Fold::AlignedError)
        .def_readonly("linear_age", &Fold::linearAge)
        .def_property_readonly("linear_error", &Fold::LinearError)
        .def_readonly("refusal", &Fold::refusal)
        .def_readonly("diagnostics", &Fold::diagnostics)
        .def_property_readonly("row", &FoldRow, "The fold's row of the table as lumbo-cli check prints it.")
        .def("__repr__", [](const Fold& f) { return "<lumbo.Fold tie point " + std::to_string(f.tiePoint + 1) + ">"; });

    // folds returns the vector by value, so each access builds a new Python list of copied Fold
    // objects. Editing one of them does not change the result.
    py::class_<CheckOutcome>(m, "CheckResult")
        .def_property_readonly("model_warning", [](const CheckOutcome& c) { return ModelWarningObject(c.modelWarning); },
                               "The whole model's advice (lumbo-cli prints it as \"Warning: the whole model: ...\"), or None.")
        .def_property_readonly("folds", [](const CheckOutcome& c) { return c.check.folds; })
        .def_property_readonly("used_folds", [](const CheckOutcome& c) { return c.check.usedFolds; })
        .def_property_readonly("aligned_rms", [](const CheckOutcome& c) { return c.check.alignedRms; })
        .def_property_readonly("linear_rms", [](const CheckOutcome& c) { return c.check.linearRms; })
        .def_property_readonly("cancelled", [](const CheckOutcome& c) { return c.check.cancelled; })
        .def_readonly("unit", &CheckOutcome::unit)
        .def_readonly("settings", &CheckOutcome::settings)
        .def_property_readonly("summary", [](const CheckOutcome& c) { return LeaveOneOutLine(c.check, c.unit); },
                               "The closing line of lumbo-cli check.")
        .def_property_readonly_static("columns", [](py::object) {
            // A static property, readable on the class itself, built from kFoldColumns in their
            // order.
            py::list names;
            for (const char* c : kFoldColumns) names.append(c);
            return names;
        }, "list of str: the table's column names, as lumbo-cli check prints them.")
        .def_property_readonly("warnings",
                               [](const CheckOutcome& c) {
                                   // Each fold's diagnostic warnings, prefixed with the 1-based
                                   // tie point that was left out. For example, a warning from the
                                   // fold with tiePoint 0 reads "without tie point 1: ...". Folds
                                   // without warnings add nothing.
                                   std::vector<std::string> lines;
                                   for (const Fold& f : c.check.folds) {
                                       for (const std::string& w : FormatWarnings(f.diagnostics)) {
                                           lines.push_back("without tie point " + std::to_string(f.tiePoint + 1) +
                                                           ": " + w);
                                       }
                                   }
                                   return lines;
                               },
                               "The folds' warnings, as lumbo-cli check prints them after \"Warning: \".")
        .def_property_readonly("rows",
                               [](const CheckOutcome& c) {
                                   std::vector<std::vector<std::string>> rows;
                                   for (const Fold& f : c.check.folds) rows.push_back(FoldRow(f));
                                   return rows;
                               })
        .def_property_readonly("tie_points",
                               [](const CheckOutcome& c) {
                                   // Returned as doubles so that every column comes out as the
                                   // same kind of numpy array, even though tie points are whole
                                   // numbers.
                                   return FoldColumn(c, [](const Fold& f) { return double(f.tiePoint + 1); });
                               })
        .def_property_readonly("depths", [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.depth; }); })
        .def_property_readonly("ages", [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.age; }); })
        .def_property_readonly("aligned_ages",
                               [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.alignedAge; }); })
        .def_property_readonly("linear_ages",
                               [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.linearAge; }); });

    // age is the left-out tie point's own age (fold.age). median_age, age_p2_5 and age_p97_5 come
    // from the sampled distribution in PosteriorFold::age, a different member with the same name.
    py::class_<PosteriorFold>(m, "PosteriorFold", "One interior tie point left out of the posterior: the "
                                                  "median age at its depth and its 95 % interval against its own age.")
        .def_property_readonly("tie_point", [](const PosteriorFold& f) { return f.fold.tiePoint + 1; })
        .def_property_readonly("depth", [](const PosteriorFold& f) { return f.fold.depth; })
        .def_property_readonly("age", [](const PosteriorFold& f) { return f.fold.age; })
        .def_property_readonly("sampled", [](const PosteriorFold& f) { return f.fold.sampled; })
        .def_property_readonly("refusal", [](const PosteriorFold& f) { return f.fold.refusal; })
        .def_property_readonly("linear_age", [](const PosteriorFold& f) { return f.fold.linearAge; })
        .def_property_readonly("median_age", [](const PosteriorFold& f) { return f.age.p50; })
        .def_property_readonly("age_p2_5", [](const PosteriorFold& f) { return f.age.p2_5; })
        .def_property_readonly("age_p97_5", [](const PosteriorFold& f) { return f.age.p97_5; })
        .def_readonly("factor", &PosteriorFold::factor)
        .def_readonly("inside", &PosteriorFold::inside)
        .def_readonly("inside_raw", &PosteriorFold::insideRaw)
        .def_property_readonly("row", &PosteriorFoldRow, "The fold's row as lumbo-cli check --posterior prints it.")
        .def("__repr__", [](const PosteriorFold& f) {
            return "<lumbo.PosteriorFold tie point " + std::to_string(f.fold.tiePoint + 1) + ">";
        });

    py::class_<PosteriorCheckOutcome>(m, "PosteriorCheckResult")
        .def_property_readonly("folds", [](const PosteriorCheckOutcome& c) { return c.check.folds; })
        .def_property_readonly("used_folds", [](const PosteriorCheckOutcome& c) { return c.check.usedFolds; })
        .def_property_readonly("median_rms", [](const PosteriorCheckOutcome& c) { return c.check.medianRms; })
        .def_property_readonly("linear_rms", [](const PosteriorCheckOutcome& c) { return c.check.linearRms; })
        .def_property_readonly("inside", [](const PosteriorCheckOutcome& c) { return c.check.inside; })
        .def_property_readonly("inside_raw", [](const PosteriorCheckOutcome& c) { return c.check.insideRaw; })
        .def_property_readonly("cancelled", [](const PosteriorCheckOutcome& c) {
            // Derived from the status: Underflow never reaches Python because CheckPosterior
            // throws, so only Done or Cancelled results are seen here.
            return c.check.status == posterior::PosteriorStatus::Cancelled;
        })
        .def_property_readonly("hyperparameters", [](const PosteriorCheckOutcome& c) {
            // Described together with the run's hiatuses.
            return c.check.hyperparameters.Describe(c.check.hiatuses);
        })
        .def_readonly("unit", &PosteriorCheckOutcome::unit)
        .def_readonly("settings", &PosteriorCheckOutcome::settings)
        .def_property_readonly_static("columns", [](py::object) {
            py::list names;
            for (const char* c : kPosteriorFoldColumns) names.append(c);
            return names;
        }, "list of str: the table's column names, as lumbo-cli check --posterior prints them.")
        .def_property_readonly("rows",
                               [](const PosteriorCheckOutcome& c) {
                                   std::vector<std::vector<std::string>> rows;
                                   for (const PosteriorFold& f : c.check.folds) rows.push_back(PosteriorFoldRow(f));
                                   return rows;
                               })
        .def_property_readonly("summary",
                               [](const PosteriorCheckOutcome& c) {
                                   // The two lines are joined by a single newline, with none at
                                   // the end.
                                   return PosteriorRmsLine(c.check, c.unit) + "\n" + PosteriorCoverageLine(c.check);
                               },
                               "The two closing lines of lumbo-cli check --posterior.");

    // Every argument is named and none has a default, so Python must pass all seven.
    m.def("check_posterior", &CheckPosterior, py::arg("inputs"), py::arg("options"), py::arg("samples"),
          py::arg("seed"), py::arg("workers"), py::arg("unit"), py::arg("progress"));

    m.def("check", &Check, py::arg("inputs"), py::arg("options"), py::arg("workers"), py::arg("unit"),
          py::arg("progress"));
}

}  // namespace lumbo::python

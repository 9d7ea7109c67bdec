// lumbo.sweep's compiled half: the settings sweep of "lumbo-cli sweep", its
// table, recommendation, spread and files.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "binding_errors.h"
#include "bindings.h"
#include "io/atomic_file.h"
#include "model_loading.h"
#include "numpy_arrays.h"
#include "output_guard.h"
#include "progress_relay.h"
#include "quality/quality_report.h"
#include "quality/recommendation.h"
#include "quality/recommended_result.h"
#include "quality/settings_spread.h"
#include "quality/model_diagnostics.h"
#include "quality/sweep.h"
#include "quality/sweep_grid.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

struct SweepOutcome {
    ModelSnapshot snapshot;
    SweepResult sweep;
    Recommendation recommendation;
    std::string unit;
    int32_t leftOut = 0;  // correlation with window 1, left out of the grid
    std::vector<FileUse> inputFiles;  // the files read, which no output may replace
};

// Runs the whole sweep in a fixed order. It first reads the request and rejects alignment
// overrides, then parses the grid, then releases the GIL to load and run, and only then, with the
// GIL held again, handles progress, warnings and the result. Anything that touches a Python object
// stays outside the unlocked block.
std::shared_ptr<SweepOutcome> Sweep(const py::dict& inputs, const py::dict& options, std::optional<std::string> grid,
                                    int32_t workers, const std::string& unit, py::object progress) {
    const ModelRequest request = TakeModelRequest(inputs, options);
    const SettingsOverrides& given = request.settings.overrides;
    // Any alignment setting given outright is refused, because each grid point supplies its own.
    // Only the interval and matrices settings pass this check.
    if (given.band || given.minRate || given.maxRate || given.window || given.method || given.elasticity ||
        given.hiatuses) {
        throw UsageError("sweep takes its alignment settings from grid; of the settings only interval and "
                         "matrices apply");
    }
    SweepGrid parsed;
    try {
        // No grid means the default grid. A parse failure becomes a UsageError, so Python sees a
        // usage mistake rather than an engine failure.
        parsed = grid ? ParseGrid(*grid) : DefaultGrid();
    } catch (const LumboError& e) {
        throw UsageError(e.what());
    }
    // The relay is built while the GIL is held. RunSweep's callback captures it by reference, so
    // it must outlive the run.
    ProgressRelay relay(std::move(progress));
    std::vector<std::string> warnings;
    auto out = std::make_shared<SweepOutcome>();
    out->unit = unit;
    // The input files are read from the Python dict here, because that needs the GIL, which is
    // released just below.
    out->inputFiles = ModelInputFiles(inputs);
    {
        // From here to the closing brace no Python object may be touched. If an exception leaves
        // the block, the guard's destructor takes the GIL back before it propagates.
        py::gil_scoped_release unlocked;
        // ExpandGrid also writes, through the pointer, the count of correlation settings with
        // window 1 that it left out.
        std::vector<SettingsOverrides> settings = ExpandGrid(parsed, &out->leftOut);
        // The grid carries alignment settings only, so every expanded setting gets the caller's
        // matrices choice.
        for (SettingsOverrides& s : settings) s.matrices = given.matrices;
        Session session;
        out->snapshot = LoadForQuality(session, request);
        // The warnings are copied before the Session is destroyed at the end of the block. They
        // are emitted only later, once the GIL is held again.
        warnings = session.warnings;
        // This is checked after loading, because the tie point count is known only from the loaded
        // model. The leave-one-out check needs at least three tie points.
        if (out->snapshot.state.tiePointCount < 3) {
            throw LumboError("A sweep needs at least three tie points for its leave-one-out check");
        }
        out->sweep = RunSweep(out->snapshot, settings, workers,
                              [&relay](int32_t done, int32_t total) { return relay(done, total); });
        out->recommendation = Recommend(out->sweep);
    }
    // Rethrow comes before Finish, so a failure held by the relay wins over a completed report. A
    // cancelled sweep skips Finish and still returns its partial outcome.
    relay.Rethrow();
    if (!out->sweep.cancelled) relay.Finish();
    EmitModelWarnings(warnings);
    // The matrices are no result; the snapshot keeps the loaded series.
    out->snapshot.state.cost.Clear();
    out->snapshot.state.accumulated.Clear();
    return out;
}

// Wraps a vector's storage as a read-only NumPy column. Every caller passes the Python object
// holding the vector as owner so the array can keep that object alive; the vector must not be
// resized while a view exists.
py::array_t<double> View1D(const std::vector<double>& values, py::handle owner) {
    return ReadOnlyColumn(values.data(), static_cast<py::ssize_t>(values.size()), 1, owner);
}

// Only "band" is always present; the other keys appear only when that setting is set. For example,
// a grid that never varies window yields dicts with no "window" key. Any method other than
// kCorrelation is reported as "euclide".
py::dict SettingDict(const SettingsOverrides& s) {
    py::dict d;
    d["band"] = SweepBandText(s);
    if (s.window) d["window"] = *s.window;
    if (s.method) d["method"] = *s.method == kCorrelation ? "correlation" : "euclide";
    if (s.elasticity) d["elasticity"] = static_cast<double>(*s.elasticity);
    if (s.hiatuses) d["hiatuses"] = *s.hiatuses;
    return d;
}

}  // namespace

void BindSweep(py::module_& m) {
    py::class_<SettingResult>(m, "SweepSetting", "One setting of a sweep: its whole-model ages and its check.")
        .def_property_readonly("label", [](const SettingResult& r) { return SweepSettingLabel(r.settings); })
        .def_property_readonly("settings", [](const SettingResult& r) { return SettingDict(r.settings); })
        .def_property_readonly("loo_rms", [](const SettingResult& r) { return r.check.alignedRms; })
        .def_property_readonly("linear_rms", [](const SettingResult& r) { return r.check.linearRms; })
        .def_property_readonly("folds", [](const SettingResult& r) { return r.check.usedFolds; })
        .def_readonly("flagged", &SettingResult::flagged)
        .def_readonly("flag_reasons", &SettingResult::flagReasons)
        .def_property_readonly("flag_text", &FlagText)
        .def_property_readonly("refusals",
                               [](const SettingResult& r) {
                                   // Builds a new list on each access, copying sub-model, message
                                   // and advice from each SubModelRefusal in order.
                                   std::vector<PartRefusal> refusals;
                                   for (const SubModelRefusal& x : r.run.refusals) {
                                       refusals.push_back({x.subModel, x.message, x.advice});
                                   }
                                   return refusals;
                               })
        .def_property_readonly("diagnostics", [](const SettingResult& r) { return r.run.diagnostics; })
        .def_property_readonly("check_folds", [](const SettingResult& r) { return r.check.folds; })
        .def_property_readonly("ages", [](py::object self) { return View1D(self.cast<const SettingResult&>().run.ages, self); })
        .def("__repr__", [](const SettingResult& r) { return "<lumbo.SweepSetting " + SweepSettingLabel(r.settings) + ">"; });

    py::class_<Recommendation>(m, "Recommendation")
        .def_readonly("linear", &Recommendation::linear)
        .def_readonly("members", &Recommendation::members)
        .def_readonly("folds", &Recommendation::folds)
        .def_readonly("median_rms", &Recommendation::medianRms)
        .def_readonly("linear_rms", &Recommendation::linearRms)
        .def_readonly("required_ratio", &Recommendation::requiredRatio)
        .def_readonly("folds_won", &Recommendation::foldsWon)
        .def_readonly("explanation", &Recommendation::explanation)
        .def_property_readonly("ages", [](py::object self) { return View1D(self.cast<const Recommendation&>().ages, self); })
        .def_property_readonly("median_ages",
                               [](py::object self) { return View1D(self.cast<const Recommendation&>().medianAges, self); });

    // The shared_ptr holder lets the Python object take over the pointer that Sweep returns.
    py::class_<SweepOutcome, std::shared_ptr<SweepOutcome>>(m, "SweepResult")
        .def_property_readonly("model_warning",
                               [](const SweepOutcome& o) -> py::object {
                                   // Recomputed on each access from the kept snapshot; an empty
                                   // warning text becomes None.
                                   const std::string w = FormatModelWarning(DiagnoseModel(o.snapshot.state));
                                   return w.empty() ? py::object(py::none()) : py::object(py::str(w));
                               },
                               "The whole model's advice (lumbo-cli prints it as \"Warning: the whole model: ...\"), or None.")
        .def_property_readonly(
            "settings", [](const SweepOutcome& o) -> const std::vector<SettingResult>& { return o.sweep.settings; },
            py::return_value_policy::reference_internal)
        .def_property_readonly(
            "recommendation", [](const SweepOutcome& o) -> const Recommendation& { return o.recommendation; },
            py::return_value_policy::reference_internal)
        .def_property_readonly("depths", [](py::object self) { return View1D(self.cast<const SweepOutcome&>().sweep.depths, self); })
        .def_property_readonly("linear_ages",
                               [](py::object self) { return View1D(self.cast<const SweepOutcome&>().sweep.linearAges, self); })
        .def_property_readonly("ages",
                               [](py::object self) { return View1D(self.cast<const SweepOutcome&>().recommendation.ages, self); })
        .def_property_readonly("cancelled", [](const SweepOutcome& o) { return o.sweep.cancelled; })
        .def_readonly("unit", &SweepOutcome::unit)
        .def_readonly("left_out", &SweepOutcome::leftOut)
        .def_property_readonly("in_median",
                               [](const SweepOutcome& o) {
                                   // Gives one flag per setting, in the order of settings, so
                                   // index s here matches settings[s].
                                   std::vector<bool> in;
                                   for (size_t s = 0; s < o.sweep.settings.size(); ++s) in.push_back(InMedian(o.recommendation, s));
                                   return in;
                               })
        .def_property_readonly("summary",
                               [](const SweepOutcome& o) { return "RMS in " + o.unit + ". " + o.recommendation.explanation; },
                               "The recommendation's line of lumbo-cli sweep.")
        .def_property_readonly("table_csv", [](const SweepOutcome& o) { return SweepTableCsv(o.sweep, o.recommendation); })
        .def(
            "write_table",
            [](const SweepOutcome& o, const std::filesystem::path& path) {
                const std::string file = path.string();
                // The target is refused before anything is written when it names one of the
                // model's input files. The write then goes through WriteFileAtomically.
                RefuseOutputOverInput(o.inputFiles, {{file, "sweep table"}});
                WriteFileAtomically(file, SweepTableCsv(o.sweep, o.recommendation));
            },
            "Writes the settings table (CSV), the bytes of lumbo-cli sweep --table.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def("spread",
             [](const SweepOutcome& o) {
                 // The spread is recomputed from the sweep on each call, and its vectors are moved
                 // into the arrays rather than copied.
                 SettingsSpread spread = ComputeSpread(o.sweep);
                 py::dict d;
                 d["settings"] = spread.settings;
                 d["depths"] = TakeArray(std::move(spread.depths));
                 d["min_ages"] = TakeArray(std::move(spread.minAges));
                 d["median_ages"] = TakeArray(std::move(spread.medianAges));
                 d["max_ages"] = TakeArray(std::move(spread.maxAges));
                 return d;
             },
             "The spread over the unflagged settings: a dict of settings (how many), depths, min_ages, median_ages "
             "and max_ages.")
        .def(
            "write_spread",
            [](const SweepOutcome& o, const std::filesystem::path& path) {
                const std::string file = path.string();
                RefuseOutputOverInput(o.inputFiles, {{file, "spread file"}});
                const SettingsSpread spread = ComputeSpread(o.sweep);
                // When every setting is flagged the spread counts 0 settings, and no file is
                // written. spread() itself returns such a result as it is.
                if (spread.settings == 0) {
                    throw LumboError("Every setting was flagged: no spread to write to " + file);
                }
                WriteFileAtomically(file, FormatSpread(spread));
            },
            "Writes the spread file (min, median and max age over the unflagged settings), as --spread.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_result",
            [](const SweepOutcome& o, const std::filesystem::path& path) {
                const std::string file = path.string();
                RefuseOutputOverInput(o.inputFiles, {{file, "result file"}});
                // Saves the recommendation against the kept snapshot, which is why Sweep clears
                // only the matrices.
                SaveRecommendedResult(o.snapshot, o.recommendation, file);
            },
            "Writes the recommended ages as a result file, the bytes of lumbo-cli sweep -o.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>());

    // None of the arguments has a default, so every call must pass all six.
    m.def("sweep", &Sweep, py::arg("inputs"), py::arg("options"), py::arg("grid"), py::arg("workers"),
          py::arg("unit"), py::arg("progress"));
}

}  // namespace lumbo::python

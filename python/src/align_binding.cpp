// lumbo.align's compiled half: the run without the interpreter's lock, and
// AlignResult, whose arrays are read-only views into the result table the
// runs left (no copy).
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "align_session.h"
#include "bindings.h"
#include "diagnostics_binding.h"
#include "io/atomic_file.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "numpy_arrays.h"
#include "output_guard.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Caps the rows shown at the data count and never past the table's own row count.
int32_t ResultRows(const WorkingState& state) { return std::min(state.dataCount, state.result.Rows()); }

// Header line, then one line per completed run, each ending in a newline; with no runs only the
// header remains. report_csv and write_report both use it, so they give the same text.
std::string DiagnosticsCsv(const std::vector<RunDiagnostics>& runs) {
    std::string text = DiagnosticsCsvHeader() + "\n";
    for (const RunDiagnostics& d : runs) text += DiagnosticsCsvRow(d) + "\n";
    return text;
}

AlignOutcome Align(const py::dict& inputs, const py::dict& options, bool all, std::optional<int32_t> subModel,
                   bool keepPaths) {
    AlignRequest request;
    request.model = TakeModelRequest(inputs, options);
    request.all = all;
    request.subModel = subModel;
    request.keepPaths = keepPaths;
    AlignOutcome outcome;
    {
        // The lock is released only for the alignment itself, so other Python threads can run
        // meanwhile; the steps below run with it held again.
        py::gil_scoped_release unlocked;
        outcome = AlignModel(request);
    }
    // Checked first, so an interrupted run raises the kept interrupt before any warning is emitted
    // or outcome returned.
    outcome.session->view.Interrupts().Rethrow();
    // Recorded on the outcome so every write_ method can refuse to replace a file that was read.
    outcome.inputFiles = ModelInputFiles(inputs);
    EmitModelWarnings(outcome.session->warnings);
    return outcome;
}

}  // namespace

void BindAlign(py::module_& m) {
    py::class_<PartRefusal>(m, "Refusal", "A sub-model (or fold) that was not aligned, and why.")
        .def_readonly("part", &PartRefusal::part)
        .def_readonly("message", &PartRefusal::message)
        .def_readonly("advice", &PartRefusal::advice)
        .def("__repr__", [](const PartRefusal& r) {
            // Part 3 with message "x" shows as "<lumbo.Refusal 3: x>".
            return "<lumbo.Refusal " + std::to_string(r.part) + ": " + r.message + ">";
        });

    py::class_<AlignOutcome>(m, "AlignResult")
        .def_property_readonly(
            "table",
            [](py::object self) {
                const WorkingState& st = self.cast<const AlignOutcome&>().session->state;
                // `self` is passed with the data pointer, tying the view to this result object
                // instead of copying the table.
                return ReadOnlyView(st.result.Data(), ResultRows(st), 4, st.result.Cols(), self);
            })
        .def_property_readonly("depths",
                               [](py::object self) {
                                   const WorkingState& st = self.cast<const AlignOutcome&>().session->state;
                                   // Starts at column 0 and steps by the table's column count,
                                   // giving one depth per result row.
                                   return ReadOnlyColumn(st.result.Data(), ResultRows(st), st.result.Cols(), self);
                               })
        .def_property_readonly("ages",
                               [](py::object self) {
                                   const WorkingState& st = self.cast<const AlignOutcome&>().session->state;
                                   // One double further along, the same stride reads column 1, the
                                   // time each row was given.
                                   return ReadOnlyColumn(st.result.Data() + 1, ResultRows(st), st.result.Cols(),
                                                         self);
                               })
        .def_readonly("diagnostics", &AlignOutcome::diagnostics)
        .def_readonly("refusals", &AlignOutcome::refusals)
        .def_readonly("aligned", &AlignOutcome::aligned)
        .def_readonly("notes", &AlignOutcome::notes)
        .def_property_readonly("model_warning",
                               [](const AlignOutcome& o) -> py::object {
                                   // An empty warning string becomes None, so Python sees either
                                   // text or nothing.
                                   return o.modelWarning.empty() ? py::object(py::none()) : py::object(py::str(o.modelWarning));
                               },
                               "The whole model's advice (lumbo-cli prints it as \"Warning: the whole model: ...\"), or None.")
        .def_property_readonly("paths",
                               [](const AlignOutcome& o) {
                                   py::dict paths;
                                   for (const SubModelPath& p : o.paths) {
                                       py::dict d;
                                       // Each vector is copied into a temporary before conversion,
                                       // so the outcome keeps its own paths and every access
                                       // builds fresh arrays.
                                       d["depths"] = TakeArray(std::vector<double>(p.depths));
                                       d["times"] = TakeArray(std::vector<double>(p.times));
                                       d["target_rows"] = TakeArray(std::vector<double>(p.targetRows));
                                       d["data_rows"] = TakeArray(std::vector<double>(p.dataRows));
                                       // Keyed by sub-model number, so only the sub-models whose
                                       // paths were kept appear.
                                       paths[py::int_(p.subModel)] = d;
                                   }
                                   return paths;
                               })
        .def_property_readonly("sub_models",
                               [](const AlignOutcome& o) { return o.session->state.tiePointCount - 1; })
        .def_property_readonly("current_sub_model",
                               [](const AlignOutcome& o) { return o.session->state.currentSubModel; })
        .def_property_readonly("settings",
                               [](const AlignOutcome& o) {
                                   py::list records;
                                   const WorkingState& st = o.session->state;
                                   // One record per sub-model, in order: sub-model k's record is
                                   // at list index k-1, for k from 1 to tiePointCount-1.
                                   for (int32_t k = 0; k + 1 < st.tiePointCount; ++k) {
                                       records.append(SettingsRecordDict(st.subModelSettings[k]));
                                   }
                                   return records;
                               })
        .def_property_readonly("report_csv", [](const AlignOutcome& o) { return DiagnosticsCsv(o.diagnostics); })
        .def(
            "write_result",
            [](const AlignOutcome& o, const std::filesystem::path& path) {
                // The check comes before saving, so an output that would replace an input file is
                // refused before anything is written.
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "result file"}});
                SaveResult(o.session->state, path.string());
            },
            "Writes the result file (depth, time, data value, target value), the bytes of lumbo-cli align -o.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_params",
            [](const AlignOutcome& o, const std::filesystem::path& path) {
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "parameter file"}});
                SaveParams(o.session->state, path.string());
            },
            "Writes the parameter file, the bytes of lumbo-cli align --save-params.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_project",
            [](const AlignOutcome& o, const std::filesystem::path& path) {
                const std::string file = path.string();
                RefuseOutputOverInput(o.inputFiles, {{file, "project"}});
                // Unlike the other writers, the project also takes the session's view.
                SaveProject(o.session->state, o.session->view, file);
            },
            "Writes the project file, the bytes of lumbo-cli align --save-project.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def(
            "write_report",
            [](const AlignOutcome& o, const std::filesystem::path& path) {
                const std::string file = path.string();
                RefuseOutputOverInput(o.inputFiles, {{file, "diagnostics report"}});
                // The report is written through a whole-file atomic write of the same CSV text
                // report_csv returns.
                WriteFileAtomically(file, DiagnosticsCsv(o.diagnostics));
            },
            "Writes the diagnostics report (CSV), the bytes of lumbo-cli align --report.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>());

    m.def("align", &Align, py::arg("inputs"), py::arg("options"), py::arg("all"), py::arg("submodel"),
          py::arg("keep_paths"));
}

}  // namespace lumbo::python

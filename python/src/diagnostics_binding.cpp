/*
 * Exposes a completed run's RunDiagnostics to Python as read-only lumbo.Diagnostics, and turns a
 * sub-model's settings record into a dict. The file binding reuses that dict form for the settings
 * of parameter and project files. Warning and note kinds become fixed snake_case words through
 * WarningName. The printed line, the warnings text and the CSV row come from the same formatting
 * functions the command line uses.
 */
#include "diagnostics_binding.h"

#include <pybind11/stl.h>

#include "quality/run_diagnostics.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Each RunWarning enumerator has its own word. "unknown" is reached only for a value outside the
// listed enumerators.
const char* WarningName(RunWarning w) {
    switch (w) {
        case RunWarning::ElasticityBelowOne: return "elasticity_below_one";
        case RunWarning::WindowZero: return "window_zero";
        case RunWarning::WindowBeyondSubModel: return "window_beyond_submodel";
        case RunWarning::PileUp: return "pile_up";
        case RunWarning::ClosedCells: return "closed_cells";
        case RunWarning::RateAtMaxEdge: return "rate_at_max_edge";
        case RunWarning::RateAtMinEdge: return "rate_at_min_edge";
        case RunWarning::CorrelationDrops: return "correlation_drops";
    }
    return "unknown";
}

}  // namespace

// A costMethod of 1 becomes "correlation" and any other value becomes "euclide". RecordFromDict in
// the file binding maps the two words back to 1 and 0.
py::dict SettingsRecordDict(const SubModelSettings& r) {
    py::dict d;
    d["min_rate"] = r.minRate;
    d["max_rate"] = r.maxRate;
    d["window"] = r.windowLength;
    d["method"] = r.costMethod == 1 ? "correlation" : "euclide";
    d["elasticity"] = r.elasticity;
    d["hiatuses"] = r.allowHiatuses;
    return d;
}

void BindDiagnostics(py::module_& m) {
    py::class_<RunDiagnostics>(m, "Diagnostics",
                               "What a completed run of one sub-model says about its own ages (the figures and "
                               "warnings lumbo-cli align prints on standard error).")
        .def_readonly("sub_model", &RunDiagnostics::subModel)
        .def_property_readonly("settings", [](const RunDiagnostics& d) { return SettingsRecordDict(d.settings); })
        .def_readonly("mean_rate", &RunDiagnostics::meanRate)
        .def_readonly("data_points", &RunDiagnostics::dataPoints)
        .def_readonly("target_points", &RunDiagnostics::targetPoints)
        .def_readonly("local_steps", &RunDiagnostics::localSteps)
        .def_readonly("pile_up_points", &RunDiagnostics::pileUpPoints)
        .def_readonly("pile_up_share", &RunDiagnostics::pileUpShare)
        .def_readonly("pile_up_age", &RunDiagnostics::pileUpAge)
        .def_readonly("max_rate_share", &RunDiagnostics::maxRateShare)
        .def_readonly("min_rate_share", &RunDiagnostics::minRateShare)
        .def_readonly("closed_path_points", &RunDiagnostics::closedPathPoints)
        .def_readonly("correlation_samples", &RunDiagnostics::correlationSamples)
        .def_readonly("aligned_correlation", &RunDiagnostics::alignedCorrelation)
        .def_readonly("linear_correlation", &RunDiagnostics::linearCorrelation)
        .def_property_readonly("warning_kinds",
                               [](const RunDiagnostics& d) {
                                   // warning_kinds and note_kinds use the same words, drawn from
                                   // two separate lists: warnings and notes.
                                   py::list kinds;
                                   for (RunWarning w : d.warnings) kinds.append(WarningName(w));
                                   return kinds;
                               })
        .def_property_readonly("note_kinds",
                               [](const RunDiagnostics& d) {
                                   py::list kinds;
                                   for (RunWarning w : d.notes) kinds.append(WarningName(w));
                                   return kinds;
                               },
                               "Findings past their threshold that do not warn (kept with the figures).")
        .def_property_readonly("warnings", &FormatWarnings, "One line of plain words per warning.")
        .def_property_readonly("warned", &RunDiagnostics::Warned)
        .def_property_readonly("line", &FormatDiagnostics, "The figures in one line, as lumbo-cli prints them.")
        .def_property_readonly("csv_row", &DiagnosticsCsvRow)
        .def("__repr__", [](const RunDiagnostics& d) { return "<lumbo.Diagnostics " + FormatDiagnostics(d) + ">"; });
}

}  // namespace lumbo::python

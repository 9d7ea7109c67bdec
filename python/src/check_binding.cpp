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
#include "quality/quality_report.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

struct CheckOutcome {
    LeaveOneOut check;
    std::string unit;
    std::string settings;  // the settings checked, described
};

CheckOutcome Check(const py::dict& inputs, const py::dict& options, int32_t workers, const std::string& unit,
                   py::object progress) {
    const ModelRequest request = TakeModelRequest(inputs, options);
    ProgressRelay relay(std::move(progress));
    CheckOutcome out;
    out.unit = unit;
    out.settings = request.settings.overrides.Describe();
    {
        py::gil_scoped_release unlocked;
        Session session;
        const ModelSnapshot snapshot = LoadForQuality(session, request);
        out.check = RunLeaveOneOut(snapshot, request.settings.overrides, workers,
                                   [&relay](int32_t done, int32_t total) { return relay(done, total); });
    }
    relay.Rethrow();
    if (!out.check.cancelled && out.check.usedFolds == 0) {
        std::vector<PartRefusal> refusals;
        for (const Fold& f : out.check.folds) refusals.push_back({f.tiePoint + 1, f.refusal, {}});
        throw AllPartsRefused("No fold could be aligned with these settings.", refusals);
    }
    return out;
}

template <class Get>
py::array_t<double> FoldColumn(const CheckOutcome& c, Get get) {
    std::vector<double> values;
    for (const Fold& f : c.check.folds) values.push_back(get(f));
    return TakeArray(std::move(values));
}

}  // namespace

void BindCheck(py::module_& m) {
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

    py::class_<CheckOutcome>(m, "CheckResult")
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
            py::list names;
            for (const char* c : kFoldColumns) names.append(c);
            return names;
        })
        .def_property_readonly("warnings",
                               [](const CheckOutcome& c) {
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
                                   return FoldColumn(c, [](const Fold& f) { return double(f.tiePoint + 1); });
                               })
        .def_property_readonly("depths", [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.depth; }); })
        .def_property_readonly("ages", [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.age; }); })
        .def_property_readonly("aligned_ages",
                               [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.alignedAge; }); })
        .def_property_readonly("linear_ages",
                               [](const CheckOutcome& c) { return FoldColumn(c, [](const Fold& f) { return f.linearAge; }); });

    m.def("check", &Check, py::arg("inputs"), py::arg("options"), py::arg("workers"), py::arg("unit"),
          py::arg("progress"));
}

}  // namespace lumbo::python

// Lumbo's files from Python: a two-column series as the readers read it,
// result files written as the runs write them, parameter files and project
// files read and written byte for byte.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "bindings.h"
#include "core/series_file.h"
#include "diagnostics_binding.h"
#include "io/binary_stream.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "model_loading.h"
#include "numpy_arrays.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// rows x 2 from two columns.
py::array_t<double> TwoColumns(const std::vector<double>& a, const std::vector<double>& b) {
    // Pairs the columns into an n x 2 row-major array, where n is the shorter length, so the
    // longer column's extra values are dropped. For example, a of size 3 and b of size 2 give
    // cells a0, b0, a1, b1 reshaped to 2 x 2.
    const size_t n = std::min(a.size(), b.size());
    std::vector<double> cells(2 * n);
    for (size_t i = 0; i < n; ++i) {
        cells[2 * i] = a[i];
        cells[2 * i + 1] = b[i];
    }
    return TakeArray(std::move(cells)).reshape({static_cast<py::ssize_t>(n), py::ssize_t{2}});
}

// The path is converted to a string before the lock is released. The array is built only after the
// lock is held again.
py::array_t<double> ReadSeries(const std::filesystem::path& path) {
    const std::string file = path.string();
    SeriesFile series;
    {
        py::gil_scoped_release unlocked;
        series = ReadSeriesFile(file);
    }
    return TwoColumns(series.positions, series.values);
}

// Checks the shape before reading any cell, which makes the unchecked access below stay in bounds.
// Only dataCount and the result table of a fresh WorkingState are filled. Every other member keeps
// its default when SaveResult writes it.
void WriteResult(const std::filesystem::path& file, const py::array_t<double>& table) {
    if (table.ndim() != 2 || table.shape(1) != 4) {
        throw py::value_error("a result table has 4 columns (depth, time, data value, target value)");
    }
    WorkingState state;
    const auto cells = table.unchecked<2>();
    state.dataCount = static_cast<int32_t>(cells.shape(0));
    state.result.Resize(state.dataCount, 4);
    for (int32_t r = 0; r < state.dataCount; ++r) {
        for (int32_t c = 0; c < 4; ++c) state.result[r][c] = cells(r, c);
    }
    // Released only after every cell has been copied out of the numpy array into the state.
    py::gil_scoped_release unlocked;
    SaveResult(state, file.string());
}

// The inverse of SettingsRecordDict. Any method word other than the two accepted ones is refused
// before the record is built.
SubModelSettings RecordFromDict(const py::dict& d) {
    SubModelSettings r;
    r.minRate = py::cast<double>(d["min_rate"]);
    r.maxRate = py::cast<double>(d["max_rate"]);
    r.windowLength = py::cast<int32_t>(d["window"]);
    const std::string method = py::cast<std::string>(d["method"]);
    if (method != "euclide" && method != "correlation") {
        throw py::value_error("method is \"euclide\" or \"correlation\", not \"" + method + "\"");
    }
    r.costMethod = method == "correlation" ? 1 : 0;
    r.elasticity = py::cast<double>(d["elasticity"]);
    r.allowHiatuses = py::cast<bool>(d["hiatuses"]);
    return r;
}

// The whole read and decode run without the lock. DecodeParams is given std::nullopt for its
// second argument.
ParamFileContent ReadParamsFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    py::gil_scoped_release unlocked;
    InputFile input(file);
    ByteReader in(input);
    return DecodeParams(in, std::nullopt);
}

// Copies the edited content into a fresh WorkingState, because SaveParams writes from a state. The
// copy is made while the lock is held, and the lock is released only for the write.
void WriteParamsFile(const ParamFileContent& c, const std::filesystem::path& path) {
    const std::string file = path.string();
    WorkingState state;
    state.dataStep = c.dataStep;
    state.targetStep = c.targetStep;
    state.dataMeanStep = c.dataMeanStep;
    state.targetMeanStep = c.targetMeanStep;
    state.filterLow = c.filterLow;
    state.filterHigh = c.filterHigh;
    state.currentSubModel = c.currentSubModel;
    state.tiePointCount = c.tiePointCount;
    state.subModelSettings = c.subModelSettings;
    py::gil_scoped_release unlocked;
    SaveParams(state, file);
}

// Built as a shared_ptr because that is the holder type of the Project class. Python then shares
// ownership of the session, which the table view relies on.
std::shared_ptr<Session> OpenProjectFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    auto session = std::make_shared<Session>();
    py::gil_scoped_release unlocked;
    OpenProject(session->state, session->view, file);
    return session;
}

// Stops at whichever is smaller, count or the number of records. For example, count 3 with only 2
// records gives 2 dicts.
py::list SettingsList(const std::vector<SubModelSettings>& records, size_t count) {
    py::list list;
    for (size_t k = 0; k < count && k < records.size(); ++k) list.append(SettingsRecordDict(records[k]));
    return list;
}

}  // namespace

void BindFiles(py::module_& m) {
    m.def("read_series", &ReadSeries, py::arg("file"));
    m.def("write_result", &WriteResult, py::arg("file"), py::arg("table"));

    py::class_<ParamFileContent>(m, "Params", "The content of a parameter file (Lumbo_Params).")
        .def_property_readonly("data_step", [](const ParamFileContent& c) { return double(c.dataStep); })
        .def_property_readonly("target_step", [](const ParamFileContent& c) { return double(c.targetStep); })
        .def_property_readonly("data_mean_step", [](const ParamFileContent& c) { return double(c.dataMeanStep); })
        .def_property_readonly("target_mean_step", [](const ParamFileContent& c) { return double(c.targetMeanStep); })
        .def_property_readonly("filter_low", [](const ParamFileContent& c) { return double(c.filterLow); })
        .def_property_readonly("filter_high", [](const ParamFileContent& c) { return double(c.filterHigh); })
        .def_readonly("tie_points", &ParamFileContent::tiePointCount)
        .def_property(
            "current_sub_model", [](const ParamFileContent& c) { return c.currentSubModel; },
            [](ParamFileContent& c, int32_t k) {
                // Sub-models lie between consecutive tie points, so with 5 tie points the accepted
                // range is 1 to 4.
                if (k < 1 || k > c.tiePointCount - 1) {
                    throw py::value_error("current_sub_model is from 1 to " + std::to_string(c.tiePointCount - 1));
                }
                c.currentSubModel = k;
            })
        .def_property(
            "settings",
            [](const ParamFileContent& c) { return SettingsList(c.subModelSettings, c.subModelSettings.size()); },
            [](ParamFileContent& c, const py::list& records) {
                // All records are converted before any is stored. A bad record therefore raises
                // with the old settings still in place.
                if (static_cast<int32_t>(records.size()) != c.tiePointCount - 1) {
                    throw py::value_error("settings needs one record per sub-model (" +
                                          std::to_string(c.tiePointCount - 1) + ")");
                }
                std::vector<SubModelSettings> taken;
                for (const py::handle r : records) taken.push_back(RecordFromDict(py::cast<py::dict>(r)));
                c.subModelSettings = std::move(taken);
            })
        .def("write", &WriteParamsFile, "Writes the parameter file (its records as edited), byte for byte as read.",
             py::arg("file"));
    m.def("read_params", &ReadParamsFile, py::arg("file"));

    py::class_<Session, std::shared_ptr<Session>>(m, "Project", "A project file's content (the whole working state).")
        .def_property_readonly("data", [](const Session& s) { return TwoColumns(s.state.dataDepths, s.state.dataValues); })
        .def_property_readonly("data_as_read",
                               [](const Session& s) { return TwoColumns(s.state.dataDepths, s.state.dataAsRead); })
        .def_property_readonly("target", [](const Session& s) { return TwoColumns(s.state.targetTimes, s.state.targetValues); })
        .def_property_readonly("tie_points", [](const Session& s) { return TwoColumns(s.state.tieDepths, s.state.tieTimes); })
        .def_property_readonly("table",
                               [](py::object self) {
                                   // Returns a view into the session's result, not a copy. Passing
                                   // self as the base keeps the Session alive as long as the
                                   // array. Rows are limited to min(dataCount, result rows), and
                                   // the row stride is the table's real column count, even though
                                   // only 4 columns are shown.
                                   const WorkingState& st = self.cast<const Session&>().state;
                                   const int32_t rows = std::min(st.dataCount, st.result.Rows());
                                   return ReadOnlyView(st.result.Data(), rows, 4, st.result.Cols(), self);
                               })
        .def_property_readonly("current_sub_model", [](const Session& s) { return s.state.currentSubModel; })
        .def_property_readonly("interval", [](const Session& s) { return double(s.state.dataStep); })
        .def_property_readonly("settings",
                               [](const Session& s) {
                                   // One record per sub-model, which is tiePointCount - 1 floored
                                   // at 0. A project with no tie points therefore yields an empty
                                   // list.
                                   return SettingsList(s.state.subModelSettings,
                                                       static_cast<size_t>(std::max(0, s.state.tiePointCount - 1)));
                               })
        .def(
            "write",
            [](Session& s, const std::filesystem::path& path) { SaveProject(s.state, s.view, path.string()); },
            "Writes the project file, byte for byte as the desktop's \"Save\" writes it.", py::arg("file"),
            py::call_guard<py::gil_scoped_release>());
    m.def("open_project", &OpenProjectFile, py::arg("file"));
}

}  // namespace lumbo::python

/*
 * Turns a Python series tuple into a SeriesInput and loads it into the working state through the
 * engine's readers. TakeSeriesInput runs with the GIL held and either records a file path, with
 * optional import columns parsed from "X,Y", or copies two float64 columns after checking that
 * they match in length and hold only finite values. LoadSeries then chooses the table import, the
 * file reader or the in-memory columns, by role, and turns a false return into the exception the
 * view recorded.
 */
#include "series_input.h"

#include <pybind11/numpy.h>

#include "binding_errors.h"
#include "core/errors.h"
#include "core/series_checks.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "io/imported_series_load.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Maps each role to the name of its columns keyword on the Python side, used only in the refusal
// message below.
const char* ColumnsKeyword(SeriesRole role) {
    switch (role) {
        case SeriesRole::Data: return "data_columns";
        case SeriesRole::Target: return "target_columns";
        default: return "tmodel_columns";
    }
}

::lumbo::SeriesRole EngineRole(SeriesRole role) {
    switch (role) {
        case SeriesRole::Data: return ::lumbo::SeriesRole::Data;
        case SeriesRole::Target: return ::lumbo::SeriesRole::Target;
        default: return ::lumbo::SeriesRole::TimeModel;
    }
}

const char* ArrayName(SeriesRole role) {
    switch (role) {
        case SeriesRole::Data: return "data array";
        case SeriesRole::Target: return "target array";
        default: return "time-model array";
    }
}

std::vector<double> Column(const py::handle& column) {
    // Casting to array_t<double> can convert another numeric dtype to float64; only the number of
    // dimensions is checked here.
    const auto array = py::cast<py::array_t<double>>(column);
    if (array.ndim() != 1) throw py::value_error("a series column must be one-dimensional");
    const auto view = array.unchecked<1>();
    std::vector<double> values(static_cast<size_t>(view.shape(0)));
    // Reads element by element through the view, so strided input such as a column slice of a 2-D
    // array is copied correctly.
    for (py::ssize_t i = 0; i < view.shape(0); ++i) values[static_cast<size_t>(i)] = view(i);
    return values;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

SeriesInput TakeSeriesInput(const py::tuple& input, SeriesRole role) {
    SeriesInput series;
    series.source = ArrayName(role);
    const std::string kind = py::cast<std::string>(input[0]);
    if (kind == "file") {
        series.file = py::cast<std::string>(input[1]);
        // The third item is optional; when it is missing or None, the file goes to its own reader
        // instead of the table import.
        if (input.size() > 2 && !input[2].is_none()) {
            const std::string text = py::cast<std::string>(input[2]);
            SeriesImportRequest request;
            if (!ParseColumnPair(text, request)) {
                throw UsageError(std::string(ColumnsKeyword(role)) +
                                 " needs two columns X,Y (numbers from 1, or names), not \"" + text + "\"");
            }
            series.importColumns = request;
        }
        return series;
    }
    // Any kind other than "file" is taken as columns, with items 1 and 2 as the positions and the
    // values.
    series.columns.positions = Column(input[1]);
    series.columns.values = Column(input[2]);
    if (series.columns.positions.size() != series.columns.values.size()) {
        throw py::value_error(series.source + ": positions and values differ in length (" +
                              std::to_string(series.columns.positions.size()) + " and " +
                              std::to_string(series.columns.values.size()) + ")");
    }
    // A file cannot hold a number that is not finite: its reader refuses the
    // line. An array is refused naming the row, counted from 1 like a line.
    const bool tiePoints = role == SeriesRole::TimeModel;
    // Positions are checked before values, so when both hold a NaN the position is reported; for a
    // time model the columns are named tie point depth and time.
    for (const auto& [values, what] :
         {std::pair{&series.columns.positions, tiePoints ? "tie point depth in row" : "position in row"},
          std::pair{&series.columns.values, tiePoints ? "tie point time in row" : "value in row"}}) {
        const std::string problem = NotFinite(*values, what);
        if (!problem.empty()) throw InputError(Quote(series.source) + ": " + problem);
    }
    return series;
}

void LoadSeries(WorkingState& state, PythonView& view, SeriesRole role, const SeriesInput& input,
                std::vector<std::string>& notes) {
    bool loaded = false;
    // Import columns are only set together with a file, so the branches cover a table, a plain
    // file and arrays, in that order.
    if (input.file && input.importColumns) {
        std::vector<std::string> imported;
        loaded = ImportAndLoadSeries(state, view, EngineRole(role), *input.file, *input.importColumns, imported);
        for (const std::string& note : imported) notes.push_back("Import \"" + *input.file + "\": " + note);
    } else if (input.file) {
        switch (role) {
            case SeriesRole::Data: loaded = ReadData(state, view, *input.file); break;
            case SeriesRole::Target: loaded = ReadTarget(state, view, *input.file); break;
            default: loaded = ReadTimeModel(state, view, *input.file); break;
        }
    } else {
        switch (role) {
            case SeriesRole::Data: loaded = LoadDataSeries(state, view, input.columns, input.source); break;
            case SeriesRole::Target: loaded = LoadTargetSeries(state, view, input.columns, input.source); break;
            default: loaded = LoadTimeModelSeries(state, view, input.columns, input.source); break;
        }
    }
    // ThrowShown(false) reports the loader's message as an input error rather than as a refusal.
    if (!loaded) view.ThrowShown(false);
}

}  // namespace lumbo::python

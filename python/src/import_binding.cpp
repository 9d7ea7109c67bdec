// lumbo.import_table and lumbo.ages_at's compiled half: a series taken from a
// table as archives hand it out (the table import of "lumbo-cli import"), and
// ages and rates at a user's depths ("lumbo-cli ages"), with the same checks,
// notes and bytes as the command line.
#include <cmath>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "binding_errors.h"
#include "bindings.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "io/ages_inputs.h"
#include "io/ages_table.h"
#include "io/atomic_file.h"
#include "io/provenance.h"
#include "io/stored_settings_lines.h"
#include "io/table_import.h"
#include "numpy_arrays.h"
#include "output_guard.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Both words are checked before any file is touched, and each is refused as a usage error. Only
// the import itself runs without the lock.
ImportedSeries ImportTable(const std::string& file, const std::string& columns, const std::string& delimiter) {
    SeriesImportRequest request;
    if (!ParseColumnPair(columns, request)) {
        throw UsageError("columns needs two columns X,Y (numbers from 1, or names), not \"" + columns + "\"");
    }
    if (!DelimiterFromWord(delimiter, request.delimiter)) {
        throw UsageError("delimiter needs tab, comma, semicolon, blanks or detect, not \"" + delimiter + "\"");
    }
    ImportedSeries imported;
    {
        py::gil_scoped_release unlocked;
        imported = ImportSeries(file, request);
    }
    // As "lumbo-cli import": a series too short for any loader is refused.
    const std::string few = TooFewSamples(imported.series.Count(), "row");
    if (!few.empty()) throw InputError("File \"" + file + "\" keeps " + few);
    return imported;
}

// forcecast converts, for example, a list of ints to doubles. Anything that is not one-dimensional
// is refused. The values are copied, so later changes to the array do not reach the engine.
std::vector<double> Values(const py::handle& column) {
    const auto array = py::cast<py::array_t<double, py::array::forcecast>>(column);
    if (array.ndim() != 1) throw UsageError("depths and ages must be one-dimensional");
    const auto view = array.unchecked<1>();
    std::vector<double> values(static_cast<size_t>(view.shape(0)));
    for (py::ssize_t i = 0; i < view.shape(0); ++i) values[static_cast<size_t>(i)] = view(i);
    return values;
}

// Uses the first and last depth in the order given, not the minimum and maximum. The vector must
// not be empty.
std::string Range(const std::vector<double>& depths) {
    return FormatGeneral(depths.front()) + " to " + FormatGeneral(depths.back());
}

// A result handed over as arrays of depth and age: rows that are not finite
// numbers dropped (as a result file's "Nan" rows are), the rest checked as a
// result file's rows are.
ModelRows RowsFromArrays(const py::handle& depths, const py::handle& ages) {
    // Both arrays are read in full before the lengths are compared, so a usage error about the
    // lengths comes before any row is checked.
    const std::vector<double> d = Values(depths), a = Values(ages);
    if (d.size() != a.size()) {
        throw UsageError("result: depths and ages differ in length (" + std::to_string(d.size()) + " and " +
                         std::to_string(a.size()) + ")");
    }
    ModelRows rows;
    std::vector<size_t> numbers;
    for (size_t i = 0; i < d.size(); ++i) {
        // Non-finite rows are skipped. Each kept row remembers its 1-based position in the
        // original arrays, so an ordering error names the rows as the user gave them.
        if (!std::isfinite(d[i]) || !std::isfinite(a[i])) continue;
        rows.depths.push_back(d[i]);
        rows.ages.push_back(a[i]);
        numbers.push_back(i + 1);
    }
    // For example, 10 rows with 2 NaN depths keep 8 and add the note "2 row(s) without a finite
    // depth or time left out".
    if (rows.depths.size() < d.size()) {
        rows.notes.push_back(std::to_string(d.size() - rows.depths.size()) +
                             " row(s) without a finite depth or time left out");
    }
    // Refused only after the dropped rows are counted. If 3 rows leave 1 finite row, the error
    // says "holds 1 row(s)".
    if (rows.depths.size() < 2) {
        throw InputError("The result array holds " + std::to_string(rows.depths.size()) +
                         " row(s) of depth and time: ages need at least two");
    }
    std::string order = DepthsOutOfOrder(rows.depths, numbers);
    if (order.rfind("lines ", 0) == 0) order.replace(0, 5, "rows");  // an array's rows, counted from 1
    if (!order.empty()) throw InputError("The result array, " + order);
    return rows;
}

struct AgesOutcome {
    AgesAtDepths table;
    std::vector<std::string> notes;
    std::string csv;
    // Includes entries with empty names for inputs that were not files. write passes the whole
    // list to RefuseOutputOverInput.
    std::vector<FileUse> inputFiles;  // the files read, which the table may not replace
};

// A posterior's intervals handed over as arrays: its depths and, by name,
// the columns of its intervals file.
DepthIndexedColumns IntervalsFromArrays(const py::handle& depths, const py::dict& columns) {
    DepthIndexedColumns table;
    table.source = "posterior result";
    table.depths = Values(depths);
    if (table.depths.empty()) throw InputError("The posterior result holds no sampled depth");
    for (const auto& [name, column] : columns) {
        table.names.push_back(py::cast<std::string>(name));
        table.columns.push_back(Values(column));
        if (table.columns.back().size() != table.depths.size()) {
            throw UsageError("intervals: column " + table.names.back() + " differs in length from the depths");
        }
    }
    return table;
}

// result: ("file", name) or ("rows", depths, ages); depths: ("file", name,
// column) or ("values", depths); intervals: None, a file name, or
// ("columns", depths, {name: values}) from a posterior result. `words`: the
// lumbo-cli ages command that gives the same file, when every input is a file.
AgesOutcome AgesAt(const py::tuple& result, const py::tuple& depthsInput, const py::object& intervalsInput,
                   std::optional<std::string> spreadFile, std::optional<std::string> paramsFile,
                   std::optional<std::string> projectFile, std::optional<std::vector<std::string>> words) {
    // Only the word "file" selects a file. Any other first element is read as arrays, from
    // result[1] and result[2] or from depthsInput[1].
    const bool resultFile = py::cast<std::string>(result[0]) == "file";
    const bool depthsFile = py::cast<std::string>(depthsInput[0]) == "file";
    std::optional<ModelRows> modelFromArrays;
    DepthList depths;
    if (!resultFile) modelFromArrays = RowsFromArrays(result[1], result[2]);
    if (!depthsFile) {
        depths.depths = Values(depthsInput[1]);
        // Only NaN is refused here, so an infinite depth passes this check. Both checks run with
        // the lock held, before any file is read.
        if (depths.depths.empty()) throw InputError("The depths array holds no depth");
        for (size_t i = 0; i < depths.depths.size(); ++i) {
            if (std::isnan(depths.depths[i])) {
                throw InputError("The depths array, row " + std::to_string(i + 1) + ": not a number");
            }
        }
    }
    const std::string resultName = resultFile ? py::cast<std::string>(result[1]) : "";
    const std::string depthsName = depthsFile ? py::cast<std::string>(depthsInput[1]) : "";
    const std::string depthColumn = depthsFile ? py::cast<std::string>(depthsInput[2]) : "";
    std::optional<std::string> intervalsFile;
    std::optional<DepthIndexedColumns> intervalsInHand;
    // A str is an intervals file name. Any other non-None value must be a tuple whose items 1 and
    // 2 are the depths and the dict of columns.
    if (py::isinstance<py::str>(intervalsInput)) {
        intervalsFile = py::cast<std::string>(intervalsInput);
    } else if (!intervalsInput.is_none()) {
        const auto given = py::cast<py::tuple>(intervalsInput);
        intervalsInHand = IntervalsFromArrays(given[1], py::cast<py::dict>(given[2]));
    }

    AgesOutcome out;
    out.inputFiles = {{resultName, "result file"},
                      {depthsName, "depths file"},
                      {intervalsFile.value_or(""), "intervals table"},
                      {spreadFile.value_or(""), "spread file"},
                      {paramsFile.value_or(""), "parameter file"},
                      {projectFile.value_or(""), "project"}};
    // From here on only C++ values are used. Array inputs were already converted above, and file
    // inputs are read below without the lock.
    py::gil_scoped_release unlocked;
    // The second comment line is the shell-quoted command when words are given. Otherwise it says
    // the table came from the Python call.
    std::vector<std::string> comments = {VersionLine("ages and sedimentation rates at depths"),
                                         words ? "command: lumbo-cli ages " + ShellQuoted(*words)
                                               : std::string("command: lumbo.ages_at (Python) on arrays")};
    const ModelRows model = resultFile ? ReadResultRows(resultName) : *modelFromArrays;
    if (depthsFile) depths = ReadDepthList(depthsName, depthColumn);
    std::vector<DepthIndexedColumns> intervals;
    // The order matters for the comments below. An intervals file and in-hand intervals exclude
    // each other, so intervals.front() is whichever of them was given, and the spread table,
    // pushed last, is intervals.back().
    if (intervalsFile) intervals.push_back(ReadIntervalTable(*intervalsFile));
    if (intervalsInHand) intervals.push_back(std::move(*intervalsInHand));
    if (spreadFile) intervals.push_back(ReadSpreadTable(*spreadFile));
    const std::vector<std::string> settings = StoredSettingsLines(paramsFile, projectFile);

    const std::string modelDetail = "depth and age from its Depth and Time columns, " +
                                    std::to_string(model.depths.size()) + " rows, depths " + Range(model.depths);
    comments.push_back(resultFile ? FileLine("result", resultName, modelDetail) : "result: array; " + modelDetail);
    for (const std::string& n : model.notes) out.notes.push_back("result: " + n);
    const std::string count = std::to_string(depths.depths.size()) + " depths";
    comments.push_back(depthsFile ? FileLine("depths", depthsName, count + " from its " + depths.column)
                                  : "depths: " + count + " given as an array");
    for (const std::string& n : depths.notes) out.notes.push_back("depths: " + n);
    if (intervalsFile) {
        comments.push_back(FileLine("intervals", *intervalsFile,
                                    "posterior intervals by depth, depths " + Range(intervals.front().depths)));
    } else if (!intervals.empty() && intervals.front().source == "posterior result") {
        comments.push_back("intervals: a posterior result (lumbo.posterior); posterior intervals by depth, depths " +
                           Range(intervals.front().depths));
    }
    if (spreadFile) {
        comments.push_back(FileLine("spread", *spreadFile,
                                    "sensitivity to settings (min, median and max age over the unflagged "
                                    "settings of a sweep; not a confidence interval), depths " +
                                        Range(intervals.back().depths)));
    }
    comments.insert(comments.end(), settings.begin(), settings.end());
    out.table = ComputeAgesAtDepths(model.depths, model.ages, depths.depths, intervals);
    comments.push_back(kAgesMethod);
    // Notes about depths outside the model come after the result and depths notes. Every note is
    // then written both into out.notes and as a "note: " comment line of the CSV.
    for (const std::string& n : OutsideNotes(out.table, model.depths, intervals, depths.depths.size())) {
        out.notes.push_back(n);
    }
    for (const std::string& n : out.notes) comments.push_back("note: " + n);
    // The CSV is built once here, so csv and write give the same bytes.
    out.csv = FormatAgesCsv(comments, out.table);
    return out;
}

py::dict Columns(const AgesAtDepths& table) {
    py::dict columns;
    for (size_t c = 0; c < table.names.size(); ++c) {
        // Each column is copied into its own new numpy array on every access.
        columns[py::str(table.names[c])] = TakeArray(std::vector<double>(table.columns[c]));
    }
    return columns;
}

}  // namespace

void BindImport(py::module_& m) {
    py::class_<ImportedSeries>(m, "ImportedSeries",
                               "Two columns taken from a table: positions and values, with what was done to them.")
        .def_property_readonly("positions",
                               [](const ImportedSeries& s) { return TakeArray(std::vector<double>(s.series.positions)); })
        .def_property_readonly("values",
                               [](const ImportedSeries& s) { return TakeArray(std::vector<double>(s.series.values)); })
        .def_readonly("notes", &ImportedSeries::notes)
        .def_readonly("rows_read", &ImportedSeries::rowsRead)
        .def_readonly("rows_dropped", &ImportedSeries::rowsDropped)
        .def_readonly("rows_merged", &ImportedSeries::rowsMerged)
        .def_readonly("positions_merged", &ImportedSeries::positionsMerged)
        .def_readonly("sorted", &ImportedSeries::sorted)
        .def_readonly("decimal_comma_rows", &ImportedSeries::decimalCommaRows)
        .def_property_readonly("columns", [](const ImportedSeries& s) {
            // Stored from 0, shown from 1, so the first column is column 1 as in the columns
            // argument.
            return py::make_tuple(s.positionIndex + 1, s.valueIndex + 1);
        }, "The two columns taken, numbered from 1.")
        .def_property_readonly("delimiter", [](const ImportedSeries& s) { return DelimiterWord(s.layout.delimiter); })
        .def("__len__", [](const ImportedSeries& s) { return s.series.Count(); })
        .def("__repr__", [](const ImportedSeries& s) {
            return "<lumbo.ImportedSeries " + std::to_string(s.series.Count()) + " rows>";
        });

    m.def("import_table", &ImportTable, py::arg("file"), py::arg("columns"), py::arg("delimiter"));

    py::class_<AgesOutcome>(m, "AgesResult", "Ages and sedimentation rates at depths, as lumbo-cli ages gives them.")
        .def_property_readonly("names", [](const AgesOutcome& o) { return o.table.names; })
        .def_property_readonly("columns", [](const AgesOutcome& o) { return Columns(o.table); },
                               "{name: array}: depth, age, rate, then the intervals' columns.")
        .def_property_readonly("depths", [](const AgesOutcome& o) { return TakeArray(std::vector<double>(o.table.columns[0])); })
        .def_property_readonly("ages", [](const AgesOutcome& o) { return TakeArray(std::vector<double>(o.table.columns[1])); })
        .def_property_readonly("rates", [](const AgesOutcome& o) { return TakeArray(std::vector<double>(o.table.columns[2])); })
        .def_readonly("notes", &AgesOutcome::notes)
        .def_readonly("csv", &AgesOutcome::csv)
        .def_property_readonly("outside_model", [](const AgesOutcome& o) { return o.table.outsideModel; })
        .def(
            "write",
            [](const AgesOutcome& o, const std::filesystem::path& path) {
                // The output is refused when its path matches any of the input files before
                // anything is written. The write runs without the lock through the call guard.
                RefuseOutputOverInput(o.inputFiles, {{path.string(), "ages table"}});
                WriteFileAtomically(path.string(), o.csv);
            },
            "Writes the CSV (csv), the bytes of lumbo-cli ages -o.",
            py::arg("file"), py::call_guard<py::gil_scoped_release>())
        .def("__repr__", [](const AgesOutcome& o) {
            // Counts the depths from the first column, and shows 0 when the table has no columns.
            return "<lumbo.AgesResult " + std::to_string(o.table.columns.empty() ? 0 : o.table.columns[0].size()) +
                   " depths>";
        });

    // All seven arguments are required. Python passes None for the optional ones.
    m.def("ages_at", &AgesAt, py::arg("result"), py::arg("depths"), py::arg("intervals"), py::arg("spread"),
          py::arg("params"), py::arg("project"), py::arg("words"));
}

}  // namespace lumbo::python

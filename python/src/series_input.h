#pragma once
// A series handed over from Python: a file name, read by the engine's own
// reader, or two columns of numbers (positions, values) from arrays, loaded
// through the same loading step as a file, with the same checks and
// messages; the array stands in for the file name ("data array").
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/series_file.h"
#include "io/table_import.h"
#include "python_view.h"

namespace lumbo::python {

enum class SeriesRole { Data, Target, TimeModel };

struct SeriesInput {
    std::optional<std::string> file;
    // A file that is a table as archives hand it out, read through the
    // table import with these columns (data_columns=... as --data-columns).
    std::optional<SeriesImportRequest> importColumns;
    SeriesFile columns;  // when no file
    std::string source;  // the name messages give the array
};

// From the Python side's ("file", path), ("file", path, "X,Y") or ("columns", positions, values)
// with two one-dimensional float64 arrays of one length, read through
// buffer views (any strides). Call it with the interpreter's lock held.
// Values that are not finite numbers are refused as a file's text would be.
SeriesInput TakeSeriesInput(const pybind11::tuple& input, SeriesRole role);

// Loads the series as the desktop's load of that file does (through the
// table import when columns were given: its notes, `Import "file": ...` as
// lumbo-cli prints them, appended to `notes`); throws what the loader showed
// when it returned false.
void LoadSeries(WorkingState& state, PythonView& view, SeriesRole role, const SeriesInput& input,
                std::vector<std::string>& notes);

}  // namespace lumbo::python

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
#include "quality/model_loading.h"
#include "python_view.h"

namespace lumbo::python {

enum class SeriesRole { Data, Target, TimeModel };

// The engine's series source: a file (a table as archives hand it out when
// importColumns is set: data_columns=... as --data-columns), or the columns
// with the name messages give the array.
using SeriesInput = ::lumbo::SeriesSource;

// From the Python side's ("file", path), ("file", path, "X,Y") or ("columns", positions, values)
// with two one-dimensional float64 arrays of one length, read through
// buffer views (any strides). Call it with the interpreter's lock held.
// Values that are not finite numbers are refused as a file's text would be.
SeriesInput TakeSeriesInput(const pybind11::tuple& input, SeriesRole role);

}  // namespace lumbo::python

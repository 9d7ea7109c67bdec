#pragma once
// Loading a model for a command called from Python, in the order and with
// the steps the command line takes: the three series (files or arrays) or a
// project file, a parameter file, the interval given, then the inversion,
// the rate band and the preprocessing of each series.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/working_state.h"
#include "keyword_settings.h"
#include "python_view.h"
#include "quality/model_snapshot.h"
#include "series_input.h"

namespace lumbo::python {

// A working state and the view its commands show into.
struct Session {
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    WorkingState state;
    PythonView view;
    // What the table import did to the files read through it, as
    // `Import "file": ...` lines, and what the Python side noted on the
    // inputs it handed over (the DataFrame columns taken).
    std::vector<std::string> importNotes;
    // Doubts about the model loaded that refuse nothing (tie points beyond
    // the target or the data): raised as lumbo.ModelWarning.
    std::vector<std::string> warnings;
};

struct ModelRequest {
    std::optional<SeriesInput> data, target, timeModel;
    std::optional<std::string> project, params;  // align only
    KeywordSettings settings;
    PrepKeywords prep;
    std::vector<std::string> notes;  // inputs["notes"]: what the Python side took from DataFrames
};

// From the Python side's inputs {"data", "target", "tmodel", "project",
// "params"} and keyword options; with the interpreter's lock held.
ModelRequest TakeModelRequest(const pybind11::dict& inputs, const pybind11::dict& options);

// The spans of the model loaded: tie times that lie outside the target's
// times but would fit inside them divided (or multiplied) by 1000 are a
// mix-up of ka and Ma, refused (lumbo.InputError); tie times beyond the
// target otherwise, and sub-models without a data sample between their tie
// depths, are warnings (Session::warnings).
void CheckModelSpans(Session& session);

// Raises each of the session's warnings as lumbo.ModelWarning, pointing at
// the caller of the lumbo function; with the interpreter's lock held.
void EmitModelWarnings(const std::vector<std::string>& warnings);

// As "lumbo-cli align" loads: the series or the project (whose current
// sub-model's stored settings fill the controls), the parameter file, the
// interval given over what they set, the inversions, the rate band, then
// trend removal and filter ("Process") per series. A refused step throws
// lumbo.Refused.
void LoadForAlign(Session& session, const ModelRequest& request);

// As "lumbo-cli posterior" loads: the series or the project (as opened,
// without putting its stored settings into the controls), the parameter
// file, the interval given, the inversions and the preprocessing; the
// snapshot the posterior runs on. The rate band is the posterior request's.
ModelSnapshot LoadForPosterior(Session& session, const ModelRequest& request);

// As "lumbo-cli check" and "sweep" load: the series, the interval given,
// the inversions and the preprocessing; the snapshot the quality tools run on.
ModelSnapshot LoadForQuality(Session& session, const ModelRequest& request);

}  // namespace lumbo::python

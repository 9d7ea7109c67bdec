#pragma once
// Loading a model for a run, the same for every front end (the command
// line, Python, R): the three series (files, tables read through the table
// import, or columns in memory) or a project file, a parameter file, the
// interval given over what they set, then the inversions, the rate band and
// the preprocessing of each series, in the order and with the steps
// "lumbo-cli align", "posterior", "check" and "sweep" take. Messages go to
// the view; each front end reports a refused step its own way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/series_file.h"
#include "core/view.h"
#include "core/working_state.h"
#include "io/imported_series_load.h"
#include "io/table_import.h"
#include "quality/model_snapshot.h"
#include "quality/rate_band.h"

namespace lumbo {

// One series as a front end hands it over: a file read by the engine's own
// reader (through the table import when columns are given), or two columns
// of numbers loaded through the same loading step with the same checks and
// messages, `source` standing in for the file name ("data array").
struct SeriesSource {
    std::optional<std::string> file;
    std::optional<SeriesImportRequest> importColumns;
    SeriesFile columns;  // when no file
    std::string source;
};

// "Remove Linear Trend", "Taner Filter" and the "LF", "HF" and "Roll" texts
// of the "Pre-Process" page for one series.
struct SeriesSteps {
    bool detrend = false;
    bool taner = false;
    std::string lf, hf, roll;
};

struct ModelSources {
    std::optional<SeriesSource> data, target, timeModel;
    std::optional<std::string> project, params;  // the project in place of the three series
    std::optional<std::string> intervalText;     // "Data resampling interval", as typed
    std::optional<RateBand> band;                // into every sub-model's record (align)
    MatrixMode matrices = MatrixMode::Auto;      // align
    bool invert[2] = {false, false};             // data, target
    SeriesSteps steps[2];                        // data, target
};

// What the loading is for: each command loads a little differently.
// Align: the project's current sub-model's stored settings into the
// controls, the interval shown again before each inversion and each
// "Process", the rate band. Posterior: the project as opened. Quality:
// the three series only (no project, no parameter file, no band).
enum class LoadPurpose { Align, Posterior, Quality };

struct ModelLoad {
    // False when a reader refused a file (its message shown).
    bool loaded = false;
    // 0 (data) or 1 (target) when "Process" refused that series (its
    // message shown); -1 otherwise.
    int refusedSeries = -1;
    bool Ok() const { return loaded && refusedSeries < 0; }
};

// Called once a table read through the import is loaded (or refused), with
// the import's notes.
using ImportNotes = std::function<void(const std::string& fileName, const std::vector<std::string>& notes)>;

// Loads one series in its role as the desktop's load of that file does;
// returns what the readers return. Throws what they throw.
bool LoadSeriesSource(WorkingState& state, View& view, SeriesRole role, const SeriesSource& series,
                      const ImportNotes& notes);

// Loads the model into `state` (initialised) for `purpose`. Stops at the
// first refused step; throws what the readers and steps throw (LumboError).
ModelLoad LoadModel(WorkingState& state, View& view, const ModelSources& sources, LoadPurpose purpose,
                    const ImportNotes& notes = {});

// "data" or "target", for series 0 and 1.
const char* PrepSeriesName(int series);

}  // namespace lumbo

#pragma once
// "lumbo-cli align" for Python: the model loaded as the command line loads
// it, then the current sub-model (or one, or every one) aligned with the
// settings given over each sub-model's stored record, keeping every run's
// diagnostics, the refusals, and the warping paths when asked.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding_errors.h"
#include "io/output_over_input.h"
#include "model_loading.h"
#include "quality/run_diagnostics.h"

namespace lumbo::python {

struct AlignRequest {
    ModelRequest model;
    bool all = false;
    std::optional<int32_t> subModel;
    bool keepPaths = false;
};

// The warping path of one aligned sub-model: its resampled depths and the
// time each was given, and the path's points as (target sample, data sample)
// of its grids.
struct SubModelPath {
    int32_t subModel = 0;
    std::vector<double> depths, times, targetRows, dataRows;
};

struct AlignOutcome {
    std::shared_ptr<Session> session;        // the state after the runs, matrices released
    std::vector<RunDiagnostics> diagnostics; // one per completed run
    std::vector<PartRefusal> refusals;       // with all: the sub-models not aligned
    std::vector<int32_t> aligned;            // the sub-models aligned, in order
    std::vector<SubModelPath> paths;         // when asked
    std::vector<std::string> notes;          // messages shown that refused nothing
    std::string modelWarning;                // the whole model's advice, empty for none
    std::vector<FileUse> inputFiles;         // the files read, which no output may replace
};

// Runs without the interpreter's lock (release it before). A single run
// that is refused throws lumbo.Refused with its advice; with all, refused
// sub-models are listed and the others still run, and only when none was
// aligned is lumbo.Refused thrown. Ctrl+C stops the run under way as "Stop"
// does; the caller then raises the KeyboardInterrupt kept in the view.
AlignOutcome AlignModel(const AlignRequest& request);

}  // namespace lumbo::python

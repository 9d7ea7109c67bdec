#pragma once
// The binary parameter file: resampling steps, filter limits, the current
// sub-model and one 40-byte settings record per sub-model. A project file
// begins with the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"
#include "io/binary_stream.h"

namespace lumbo {

inline constexpr size_t kParamHeaderSize = 68;
inline constexpr size_t kParamRecordSize = 40;

// Everything the parameter layout holds.
struct ParamFileContent {
    long double dataStep = 0, targetStep = 0, dataMeanStep = 0, targetMeanStep = 0, filterLow = 0, filterHigh = 0;
    int32_t currentSubModel = 0;
    int32_t tiePointCount = 0;
    std::vector<SubModelSettings> subModelSettings;  // tiePointCount - 1 records
};

// Appends the header and the tiePointCount - 1 settings records of the working
// state. Throws LumboError when subModelSettings has fewer records than that.
void EncodeParams(const WorkingState& state, ByteWriter& out);

// Reads the header and the records. Throws InputError, naming the file, when
// the file ends early, tiePointCount is below 2 or (when `requiredTiePoints` is
// given) differs from it, currentSubModel is outside 1 .. tiePointCount - 1, or a record's
// CostMethod is neither 0 nor 1. A non-zero AllowHiatuses byte reads as true;
// padding is ignored.
ParamFileContent DecodeParams(ByteReader& in, std::optional<int32_t> requiredTiePoints);

// Puts decoded parameters into the working state and the controls: steps,
// filter limits, current sub-model and tie-point count, the sub-model
// display, "Data resampling interval", "LF", "HF", subModelSettings, and the first
// record in the alignment controls whatever the current sub-model is.
void ApplyParams(WorkingState& state, View& view, ParamFileContent content);

// The parameter file's bytes.
std::string ParamsBytes(const WorkingState& state);

// Writes the parameter file (an existing file is replaced whole).
void SaveParams(const WorkingState& state, const std::string& fileName);

// Reads a parameter file written for the loaded time model. The whole file is
// checked before anything changes: without a loaded time model, or for a file
// that does not fit it, InputError is thrown and nothing changes. Bytes after
// the last record are ignored, so a project file reads as a parameter file.
void ReadParams(WorkingState& state, View& view, const std::string& fileName);

}  // namespace lumbo

/*
 * Writes and reads the project file. EncodeProject checks that arrays sharing a count have equal
 * lengths and that Result has one row of four per data sample, then appends the parameter block
 * and each counted block in a fixed order. OpenProject reads the same order into a local
 * ProjectArrays, checks every count against the bytes left, refuses trailing bytes and runs the
 * loaders' series checks, and only then replaces the working state and redraws. The tie-point
 * block has no count of its own: its length is tiePointCount from the parameter block.
 */
#include "io/project_file.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/errors.h"
#include "core/series_checks.h"
#include "io/atomic_file.h"
#include "io/binary_stream.h"
#include "io/param_file.h"

namespace lumbo {

namespace {

// Length shared by arrays written under one count.
int32_t SharedLength(const char* names, std::initializer_list<const DoubleArray*> arrays) {
    // The first array's size is the reference, so every call must pass at least one array. A
    // length above INT32_MAX cannot be stored in the 4-byte count.
    const size_t length = (*arrays.begin())->size();
    for (const DoubleArray* a : arrays) {
        if (a->size() != length) throw LumboError(std::string("Cannot save the project: ") + names + " differ in length");
    }
    if (length > static_cast<size_t>(INT32_MAX)) {
        throw LumboError(std::string("Cannot save the project: ") + names + " are too long");
    }
    return static_cast<int32_t>(length);
}

// Everything after the parameter block, read whole before the state changes.
struct ProjectArrays {
    DoubleArray dataValues, dataDepths, dataAsRead;
    DoubleArray gridData, gridDepths;
    DoubleArray targetValues, targetTimes, targetAsRead;
    DoubleArray targetGrid, targetGridTimes;
    DoubleArray tieDepths, tieTimes;
    Matrix result;
};

// A count followed by `bytesEach` bytes per element, checked against what is
// left of the file before anything is allocated.
int32_t ReadCount(ByteReader& in, const char* name, uint64_t bytesEach, const char* what) {
    const int32_t count = in.Int32(name);
    // A negative count is refused with its own message before it is converted for the size check.
    if (count < 0) throw InputError(Quoted(in.FileName()) + ": " + name + " is " + std::to_string(count));
    // The byte need is computed in 64 bits: 2147483647 records of 24 bytes need 51539607528 bytes,
    // past 32 bits. Checking it against the bytes left stops a corrupt count before ReadColumns
    // resizes.
    in.Require(static_cast<uint64_t>(count) * bytesEach, std::to_string(count) + " " + what);
    return count;
}

void ReadColumns(ByteReader& in, int32_t count, std::initializer_list<DoubleArray*> columns, const char* what) {
    // Values are interleaved by element, all columns of element i before element i+1, so the order
    // of `columns` must match the order EncodeProject writes them.
    for (DoubleArray* c : columns) c->resize(static_cast<size_t>(count));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        for (DoubleArray* c : columns) (*c)[i] = in.Double(what);
    }
}

// The checks the loaders apply to the series and the time model they read,
// applied to those of a project; throws InputError naming the file.
void CheckLoadedSeries(const std::string& fileName, const ProjectArrays& a) {
    // A check helper's result counts as a problem only when non-empty; the first problem throws,
    // so later checks do not run.
    const auto refuse = [&fileName](const std::string& problem) {
        if (!problem.empty()) throw InputError(Quoted(fileName) + ": " + problem);
    };
    refuse(NotFinite(a.dataDepths, "data position"));
    refuse(NotFinite(a.dataValues, "data value"));
    const std::string fewData = TooFewSamples(a.dataValues.size(), "sample");
    if (!fewData.empty()) refuse("the data hold " + fewData);
    if (!StrictlyIncreasing(a.dataDepths)) refuse("the data positions do not strictly increase (Wrong data sampling!)");
    const std::string flatData = CannotStandardise(a.dataValues);
    if (!flatData.empty()) refuse("the data: " + flatData);

    refuse(NotFinite(a.targetTimes, "target position"));
    refuse(NotFinite(a.targetValues, "target value"));
    const std::string fewTarget = TooFewSamples(a.targetValues.size(), "sample");
    if (!fewTarget.empty()) refuse("the target holds " + fewTarget);
    const std::string repeated = RepeatedPosition(a.targetTimes);
    if (!repeated.empty()) refuse("the target: " + repeated + "; a target needs distinct positions");
    const std::string flatTarget = CannotStandardise(a.targetValues);
    if (!flatTarget.empty()) refuse("the target: " + flatTarget);

    refuse(NotFinite(a.tieDepths, "tie point depth"));
    refuse(NotFinite(a.tieTimes, "tie point time"));
    const std::string tiePoints = TiePointProblem(a.tieDepths, a.tieTimes, "tie point");
    if (!tiePoints.empty()) refuse("the time model: " + tiePoints);
}

}  // namespace

std::string EncodeProject(const WorkingState& state) {
    const int32_t nData =
        SharedLength("Data, Data_T and Data_Original", {&state.dataValues, &state.dataDepths, &state.dataAsRead});
    const int32_t nData1 = SharedLength("Data1 and Data1_T", {&state.gridData, &state.gridDepths});
    const int32_t nTarget = SharedLength("Target, Target_T and Target_Original",
                                         {&state.targetValues, &state.targetTimes, &state.targetAsRead});
    const int32_t nTarget1 = SharedLength("Target1 and Target1_T", {&state.targetGrid, &state.targetGridTimes});
    const int32_t nTModel = SharedLength("TModel and TModel_T", {&state.tieDepths, &state.tieTimes});
    // The parameter block writes tiePointCount, and OpenProject sizes the tie-point block from it,
    // so the tie arrays must have exactly that length or the file would not read back.
    if (nTModel != state.tiePointCount) {
        throw LumboError("Cannot save the project: N_TModel differs from the number of tie points");
    }
    // Result rows are written with no count; OpenProject reads N_Data rows of 4, so Result must
    // match N_Data exactly.
    if (state.result.Rows() != nData || state.result.Cols() != 4) {
        throw LumboError("Cannot save the project: the result table does not have one row per data sample");
    }

    ByteWriter out;
    EncodeParams(state, out);
    out.Int32(nData);
    for (int32_t i = 0; i < nData; ++i) {
        out.Double(state.dataValues[i]);
        out.Double(state.dataDepths[i]);
        out.Double(state.dataAsRead[i]);
    }
    out.Int32(nData1);
    for (int32_t i = 0; i < nData1; ++i) {
        out.Double(state.gridData[i]);
        out.Double(state.gridDepths[i]);
    }
    out.Int32(nTarget);
    for (int32_t i = 0; i < nTarget; ++i) {
        out.Double(state.targetValues[i]);
        out.Double(state.targetTimes[i]);
        out.Double(state.targetAsRead[i]);
    }
    out.Int32(nTarget1);
    for (int32_t i = 0; i < nTarget1; ++i) {
        out.Double(state.targetGrid[i]);
        out.Double(state.targetGridTimes[i]);
    }
    for (int32_t i = 0; i < nTModel; ++i) {
        out.Double(state.tieDepths[i]);
        out.Double(state.tieTimes[i]);
    }
    for (int32_t i = 0; i < nData; ++i) {
        for (int c = 0; c < 4; ++c) out.Double(state.result[i][c]);
    }
    return out.Take();
}

bool SaveProject(const WorkingState& state, View& view, const std::string& fileName) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    // EncodeProject runs before WriteFileAtomically is entered, so a length mismatch throws before
    // the file is touched.
    WriteFileAtomically(fileName, EncodeProject(state));
    return true;
}

void OpenProject(WorkingState& state, View& view, const std::string& fileName) {
    InputFile file(fileName);
    ByteReader in(file);

    // No required count is passed: any tie-point count of at least 2 is accepted, since the
    // project brings its own time model.
    ParamFileContent params = DecodeParams(in, std::nullopt);
    ProjectArrays a;
    const int32_t nData = ReadCount(in, "N_Data", 24, "data samples");
    ReadColumns(in, nData, {&a.dataValues, &a.dataDepths, &a.dataAsRead}, "data samples");
    const int32_t nData1 = ReadCount(in, "N_Data1", 16, "resampled data points");
    ReadColumns(in, nData1, {&a.gridData, &a.gridDepths}, "resampled data points");
    const int32_t nTarget = ReadCount(in, "N_Target", 24, "target samples");
    ReadColumns(in, nTarget, {&a.targetValues, &a.targetTimes, &a.targetAsRead}, "target samples");
    const int32_t nTarget1 = ReadCount(in, "N_Target1", 16, "resampled target points");
    ReadColumns(in, nTarget1, {&a.targetGrid, &a.targetGridTimes}, "resampled target points");
    // The tie points and result rows follow without counts, so their total is checked at once: 16
    // bytes per tie point and 32 per row. For example, 5 tie points and 1000 rows need 80 + 32000
    // = 32080 bytes.
    const uint64_t tail = 16 * static_cast<uint64_t>(params.tiePointCount) + 32 * static_cast<uint64_t>(nData);
    in.Require(tail,
               std::to_string(params.tiePointCount) + " tie points and " + std::to_string(nData) + " result rows");
    ReadColumns(in, params.tiePointCount, {&a.tieDepths, &a.tieTimes}, "tie points");
    a.result.Resize(nData, 4);
    for (int32_t i = 0; i < nData; ++i) {
        for (int c = 0; c < 4; ++c) a.result[i][c] = in.Double("result rows");
    }
    // Bytes past what the counts describe are refused. The message gives the file's size when it
    // is known, otherwise the number of bytes read so far.
    if (!in.AtEnd()) {
        const auto& size = file.KnownSize();
        const std::string need = std::to_string(in.Position()) + " bytes";
        throw InputError(Quoted(fileName) + (size ? " is " + std::to_string(*size) + " bytes long; its counts need " + need
                                                  : " holds more than the " + need + " its counts need"));
    }

    // This runs after the whole file is read and before ApplyParams, so a file with bad series
    // leaves the state and the view unchanged.
    CheckLoadedSeries(fileName, a);

    // The file is good: replace the state and redraw, in file order.
    ApplyParams(state, view, std::move(params));

    // Every plotted series is cleared, including DataOnTargetAxis and AgeDepthPoints, which are
    // rebuilt from Result below.
    for (SeriesId s :
         {SeriesId::DataSeries, SeriesId::ResampledData, SeriesId::TargetSeries, SeriesId::DataOnTargetAxis,
          SeriesId::SedimentationRate, SeriesId::AgeDepthPoints, SeriesId::SubModelTiePoints}) {
        view.ClearSeries(s);
    }

    state.dataCount = nData;
    state.dataValues = std::move(a.dataValues);
    state.dataDepths = std::move(a.dataDepths);
    state.dataAsRead = std::move(a.dataAsRead);
    AddPoints(view, SeriesId::DataSeries, state.dataDepths, state.dataValues);

    state.gridCount = nData1;
    state.gridData = std::move(a.gridData);
    state.gridDepths = std::move(a.gridDepths);
    // gridTimes is not in the file; it is reset to zeros of the new grid length so that it stays
    // as long as gridData.
    state.gridTimes.assign(static_cast<size_t>(nData1), 0.0);
    AddPoints(view, SeriesId::ResampledData, state.gridDepths, state.gridData);

    state.targetCount = nTarget;
    state.targetValues = std::move(a.targetValues);
    state.targetTimes = std::move(a.targetTimes);
    state.targetAsRead = std::move(a.targetAsRead);
    AddPoints(view, SeriesId::TargetSeries, state.targetTimes, state.targetValues);

    state.targetGridCount = nTarget1;
    state.targetGrid = std::move(a.targetGrid);
    state.targetGridTimes = std::move(a.targetGridTimes);

    state.tieDepths = std::move(a.tieDepths);
    state.tieTimes = std::move(a.tieTimes);
    AddPoints(view, SeriesId::SubModelTiePoints, state.tieDepths, state.tieTimes);

    state.result = std::move(a.result);
    for (int32_t i = 0; i < nData; ++i) {
        // Result column 0 is depth and column 1 is time: each data value is plotted at its row's
        // time, and each depth against its time.
        view.AddPoint(SeriesId::DataOnTargetAxis, state.result[i][1], state.dataValues[i]);
        view.AddPoint(SeriesId::AgeDepthPoints, state.result[i][0], state.result[i][1]);
    }
    // This increment comes only after every field has been replaced.
    ++state.loads;
}

}  // namespace lumbo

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
int32_t SharedLength(const char* names, std::initializer_list<const TReal1DArray*> arrays) {
    const size_t length = (*arrays.begin())->size();
    for (const TReal1DArray* a : arrays) {
        if (a->size() != length) throw LumboError(std::string("Cannot save the project: ") + names + " differ in length");
    }
    if (length > static_cast<size_t>(INT32_MAX)) {
        throw LumboError(std::string("Cannot save the project: ") + names + " are too long");
    }
    return static_cast<int32_t>(length);
}

// Everything after the parameter block, read whole before the state changes.
struct ProjectArrays {
    TReal1DArray Data, Data_T, Data_Original;
    TReal1DArray Data1, Data1_T;
    TReal1DArray Target, Target_T, Target_Original;
    TReal1DArray Target1, Target1_T;
    TReal1DArray TModel, TModel_T;
    Matrix Result;
};

// A count followed by `bytesEach` bytes per element, checked against what is
// left of the file before anything is allocated.
int32_t ReadCount(ByteReader& in, const char* name, uint64_t bytesEach, const char* what) {
    const int32_t count = in.Int32(name);
    if (count < 0) throw InputError(Quoted(in.FileName()) + ": " + name + " is " + std::to_string(count));
    in.Require(static_cast<uint64_t>(count) * bytesEach, std::to_string(count) + " " + what);
    return count;
}

void ReadColumns(ByteReader& in, int32_t count, std::initializer_list<TReal1DArray*> columns, const char* what) {
    for (TReal1DArray* c : columns) c->resize(static_cast<size_t>(count));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        for (TReal1DArray* c : columns) (*c)[i] = in.Double(what);
    }
}

// The checks the loaders apply to the series and the time model they read,
// applied to those of a project; throws InputError naming the file.
void CheckLoadedSeries(const std::string& fileName, const ProjectArrays& a) {
    const auto refuse = [&fileName](const std::string& problem) {
        if (!problem.empty()) throw InputError(Quoted(fileName) + ": " + problem);
    };
    refuse(NotFinite(a.Data_T, "data position"));
    refuse(NotFinite(a.Data, "data value"));
    const std::string fewData = TooFewSamples(a.Data.size(), "sample");
    if (!fewData.empty()) refuse("the data hold " + fewData);
    if (!StrictlyIncreasing(a.Data_T)) refuse("the data positions do not strictly increase (Wrong data sampling!)");
    const std::string flatData = CannotStandardise(a.Data);
    if (!flatData.empty()) refuse("the data: " + flatData);

    refuse(NotFinite(a.Target_T, "target position"));
    refuse(NotFinite(a.Target, "target value"));
    const std::string fewTarget = TooFewSamples(a.Target.size(), "sample");
    if (!fewTarget.empty()) refuse("the target holds " + fewTarget);
    const std::string repeated = RepeatedPosition(a.Target_T);
    if (!repeated.empty()) refuse("the target: " + repeated + "; a target needs distinct positions");
    const std::string flatTarget = CannotStandardise(a.Target);
    if (!flatTarget.empty()) refuse("the target: " + flatTarget);

    refuse(NotFinite(a.TModel, "tie point depth"));
    refuse(NotFinite(a.TModel_T, "tie point time"));
    const std::string tiePoints = TiePointProblem(a.TModel, a.TModel_T, "tie point");
    if (!tiePoints.empty()) refuse("the time model: " + tiePoints);
}

}  // namespace

std::string EncodeProject(const WorkingState& state) {
    const int32_t nData = SharedLength("Data, Data_T and Data_Original", {&state.Data, &state.Data_T, &state.Data_Original});
    const int32_t nData1 = SharedLength("Data1 and Data1_T", {&state.Data1, &state.Data1_T});
    const int32_t nTarget =
        SharedLength("Target, Target_T and Target_Original", {&state.Target, &state.Target_T, &state.Target_Original});
    const int32_t nTarget1 = SharedLength("Target1 and Target1_T", {&state.Target1, &state.Target1_T});
    const int32_t nTModel = SharedLength("TModel and TModel_T", {&state.TModel, &state.TModel_T});
    if (nTModel != state.N_TModel) {
        throw LumboError("Cannot save the project: N_TModel differs from the number of tie points");
    }
    if (state.Result.Rows() != nData || state.Result.Cols() != 4) {
        throw LumboError("Cannot save the project: the result table does not have one row per data sample");
    }

    ByteWriter out;
    EncodeParams(state, out);
    out.Int32(nData);
    for (int32_t i = 0; i < nData; ++i) {
        out.Double(state.Data[i]);
        out.Double(state.Data_T[i]);
        out.Double(state.Data_Original[i]);
    }
    out.Int32(nData1);
    for (int32_t i = 0; i < nData1; ++i) {
        out.Double(state.Data1[i]);
        out.Double(state.Data1_T[i]);
    }
    out.Int32(nTarget);
    for (int32_t i = 0; i < nTarget; ++i) {
        out.Double(state.Target[i]);
        out.Double(state.Target_T[i]);
        out.Double(state.Target_Original[i]);
    }
    out.Int32(nTarget1);
    for (int32_t i = 0; i < nTarget1; ++i) {
        out.Double(state.Target1[i]);
        out.Double(state.Target1_T[i]);
    }
    for (int32_t i = 0; i < nTModel; ++i) {
        out.Double(state.TModel[i]);
        out.Double(state.TModel_T[i]);
    }
    for (int32_t i = 0; i < nData; ++i) {
        for (int c = 0; c < 4; ++c) out.Double(state.Result[i][c]);
    }
    return out.Take();
}

bool SaveProject(const WorkingState& state, View& view, const std::string& fileName) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    WriteFileAtomically(fileName, EncodeProject(state));
    return true;
}

void OpenProject(WorkingState& state, View& view, const std::string& fileName) {
    InputFile file(fileName);
    ByteReader in(file);

    ParamFileContent params = DecodeParams(in, std::nullopt);
    ProjectArrays a;
    const int32_t nData = ReadCount(in, "N_Data", 24, "data samples");
    ReadColumns(in, nData, {&a.Data, &a.Data_T, &a.Data_Original}, "data samples");
    const int32_t nData1 = ReadCount(in, "N_Data1", 16, "resampled data points");
    ReadColumns(in, nData1, {&a.Data1, &a.Data1_T}, "resampled data points");
    const int32_t nTarget = ReadCount(in, "N_Target", 24, "target samples");
    ReadColumns(in, nTarget, {&a.Target, &a.Target_T, &a.Target_Original}, "target samples");
    const int32_t nTarget1 = ReadCount(in, "N_Target1", 16, "resampled target points");
    ReadColumns(in, nTarget1, {&a.Target1, &a.Target1_T}, "resampled target points");
    const uint64_t tail = 16 * static_cast<uint64_t>(params.N_TModel) + 32 * static_cast<uint64_t>(nData);
    in.Require(tail, std::to_string(params.N_TModel) + " tie points and " + std::to_string(nData) + " result rows");
    ReadColumns(in, params.N_TModel, {&a.TModel, &a.TModel_T}, "tie points");
    a.Result.Resize(nData, 4);
    for (int32_t i = 0; i < nData; ++i) {
        for (int c = 0; c < 4; ++c) a.Result[i][c] = in.Double("result rows");
    }
    if (!in.AtEnd()) {
        const auto& size = file.KnownSize();
        const std::string need = std::to_string(in.Position()) + " bytes";
        throw InputError(Quoted(fileName) + (size ? " is " + std::to_string(*size) + " bytes long; its counts need " + need
                                                  : " holds more than the " + need + " its counts need"));
    }

    CheckLoadedSeries(fileName, a);

    // The file is good: replace the state and redraw, in file order.
    ApplyParams(state, view, std::move(params));

    for (SeriesId s : {SeriesId::Chart1LineSeries1, SeriesId::Chart1LineSeries2, SeriesId::Chart2LineSeries1,
                       SeriesId::Chart2LineSeries2, SeriesId::PlotsChart3LineSeries1, SeriesId::MainChart3LineSeries1,
                       SeriesId::MainChart3LineSeries2}) {
        view.ClearSeries(s);
    }

    state.N_Data = nData;
    state.Data = std::move(a.Data);
    state.Data_T = std::move(a.Data_T);
    state.Data_Original = std::move(a.Data_Original);
    AddPoints(view, SeriesId::Chart1LineSeries1, state.Data_T, state.Data);

    state.N_Data1 = nData1;
    state.Data1 = std::move(a.Data1);
    state.Data1_T = std::move(a.Data1_T);
    state.Data1_T1.assign(static_cast<size_t>(nData1), 0.0);
    AddPoints(view, SeriesId::Chart1LineSeries2, state.Data1_T, state.Data1);

    state.N_Target = nTarget;
    state.Target = std::move(a.Target);
    state.Target_T = std::move(a.Target_T);
    state.Target_Original = std::move(a.Target_Original);
    AddPoints(view, SeriesId::Chart2LineSeries1, state.Target_T, state.Target);

    state.N_Target1 = nTarget1;
    state.Target1 = std::move(a.Target1);
    state.Target1_T = std::move(a.Target1_T);

    state.TModel = std::move(a.TModel);
    state.TModel_T = std::move(a.TModel_T);
    AddPoints(view, SeriesId::MainChart3LineSeries2, state.TModel, state.TModel_T);

    state.Result = std::move(a.Result);
    for (int32_t i = 0; i < nData; ++i) {
        view.AddPoint(SeriesId::Chart2LineSeries2, state.Result[i][1], state.Data[i]);
        view.AddPoint(SeriesId::MainChart3LineSeries1, state.Result[i][0], state.Result[i][1]);
    }
}

}  // namespace lumbo

#include "io/param_file.h"

#include <utility>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "io/atomic_file.h"

namespace lumbo {

void EncodeParams(const WorkingState& state, ByteWriter& out) {
    const size_t records = state.N_TModel >= 2 ? static_cast<size_t>(state.N_TModel - 1) : 0;
    if (state.MyParams.size() < records) {
        throw LumboError("The time model has " + std::to_string(records) + " sub-models but only " +
                         std::to_string(state.MyParams.size()) + " settings records");
    }
    out.Extended(state.XStep);
    out.Extended(state.TStep);
    out.Extended(state.XStep_Original);
    out.Extended(state.TStep_Original);
    out.Extended(state.FL);
    out.Extended(state.FH);
    out.Int32(state.TModel_I);
    out.Int32(state.N_TModel);
    for (size_t k = 0; k < records; ++k) {
        const TMyParams& p = state.MyParams[k];
        out.Double(p.MinRate);
        out.Double(p.MaxRate);
        out.Int32(p.WindowLength);
        out.Byte(p.AllowHiatuses ? 1 : 0);
        out.Zeros(3);
        out.Int32(p.CostMethod);
        out.Zeros(4);
        out.Double(p.Elasticity);
    }
}

ParamFileContent DecodeParams(ByteReader& in, std::optional<int32_t> requiredTiePoints) {
    const std::string file = Quoted(in.FileName());
    ParamFileContent c;
    c.XStep = in.Extended("XStep");
    c.TStep = in.Extended("TStep");
    c.XStep_Original = in.Extended("XStep_Original");
    c.TStep_Original = in.Extended("TStep_Original");
    c.FL = in.Extended("FL");
    c.FH = in.Extended("FH");
    c.TModel_I = in.Int32("TModel_I");
    c.N_TModel = in.Int32("N_TModel");

    if (requiredTiePoints && c.N_TModel != *requiredTiePoints) {
        throw InputError(file + " holds settings for a time model of " + std::to_string(c.N_TModel) +
                         " tie points; the loaded time model has " + std::to_string(*requiredTiePoints));
    }
    if (c.N_TModel < 2) {
        throw InputError(file + " holds a time model of " + std::to_string(c.N_TModel) +
                         " tie points; at least 2 are needed");
    }
    if (c.TModel_I < 1 || c.TModel_I > c.N_TModel - 1) {
        throw InputError(file + ": current sub-model " + std::to_string(c.TModel_I) + " is outside 1 to " +
                         std::to_string(c.N_TModel - 1));
    }

    const auto records = static_cast<uint64_t>(c.N_TModel - 1);
    in.Require(records * kParamRecordSize, std::to_string(records) + " settings records");
    c.MyParams.resize(records);
    for (uint64_t k = 0; k < records; ++k) {
        TMyParams& p = c.MyParams[k];
        p.MinRate = in.Double("MinRate");
        p.MaxRate = in.Double("MaxRate");
        p.WindowLength = in.Int32("WindowLength");
        p.AllowHiatuses = in.Byte("AllowHiatuses") != 0;
        in.Skip(3, "padding");
        p.CostMethod = in.Int32("CostMethod");
        in.Skip(4, "padding");
        p.Elasticity = in.Double("Elasticity");
        if (p.CostMethod != 0 && p.CostMethod != 1) {
            throw InputError(file + ": settings record " + std::to_string(k + 1) + " has cost method " +
                             std::to_string(p.CostMethod) + " (0 or 1 expected)");
        }
    }
    return c;
}

void ApplyParams(WorkingState& state, View& view, ParamFileContent content) {
    state.XStep = content.XStep;
    state.TStep = content.TStep;
    state.XStep_Original = content.XStep_Original;
    state.TStep_Original = content.TStep_Original;
    state.FL = content.FL;
    state.FH = content.FH;
    state.TModel_I = content.TModel_I;
    state.N_TModel = content.N_TModel;

    ShowSubModelDisplay(state, view);
    view.SetText(Control::Edit3, FormatGeneral(state.XStep));
    view.SetText(Control::LabeledEdit1, FormatGeneral(state.FL));
    view.SetText(Control::LabeledEdit2, FormatGeneral(state.FH));

    state.MyParams = std::move(content.MyParams);
    ShowSettingsRecord(state, view, state.MyParams.front());
}

void SaveParams(const WorkingState& state, const std::string& fileName) {
    ByteWriter out;
    EncodeParams(state, out);
    WriteFileAtomically(fileName, out.Bytes());
}

void ReadParams(WorkingState& state, View& view, const std::string& fileName) {
    if (!state.TimeModelLoaded()) {
        throw InputError("Cannot read the parameter file " + Quoted(fileName) +
                         ": it belongs to a time model, and none is loaded");
    }
    InputFile file(fileName);
    ByteReader in(file);
    ApplyParams(state, view, DecodeParams(in, state.N_TModel));
}

}  // namespace lumbo

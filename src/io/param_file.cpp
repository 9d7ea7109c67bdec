/*
 * Reads and writes the binary parameter file. It holds a header of six extended values and two
 * 32-bit integers (68 bytes), then one 40-byte settings record per sub-model, one fewer than the
 * tie points. SaveParams encodes the state through ParamsBytes and writes it atomically.
 * ReadParams requires a loaded time model, refuses a text file, decodes through a ByteReader over
 * the file with the loaded tie-point count required, and only then lets ApplyParams copy the
 * result into the state and the view.
 */
#include "io/param_file.h"

#include <sys/stat.h>

#include <fstream>
#include <utility>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "io/atomic_file.h"

namespace lumbo {

void EncodeParams(const WorkingState& state, ByteWriter& out) {
    // Five tie points give four records. Fewer than 2 tie points write no records at all.
    const size_t records = state.tiePointCount >= 2 ? static_cast<size_t>(state.tiePointCount - 1) : 0;
    // Settings beyond the record count are not written, so only a shortage is an error.
    if (state.subModelSettings.size() < records) {
        throw LumboError("The time model has " + std::to_string(records) + " sub-models but only " +
                         std::to_string(state.subModelSettings.size()) + " settings records");
    }
    out.Extended(state.dataStep);
    out.Extended(state.targetStep);
    out.Extended(state.dataMeanStep);
    out.Extended(state.targetMeanStep);
    out.Extended(state.filterLow);
    out.Extended(state.filterHigh);
    out.Int32(state.currentSubModel);
    out.Int32(state.tiePointCount);
    for (size_t k = 0; k < records; ++k) {
        const SubModelSettings& p = state.subModelSettings[k];
        out.Double(p.minRate);
        out.Double(p.maxRate);
        out.Int32(p.windowLength);
        // The flag byte is followed by 3 zero bytes, and the cost method by 4, so each record is
        // 8+8+4+1+3+4+4+8 = 40 bytes. DecodeParams skips the same padding.
        out.Byte(p.allowHiatuses ? 1 : 0);
        out.Zeros(3);
        out.Int32(p.costMethod);
        out.Zeros(4);
        out.Double(p.elasticity);
    }
}

ParamFileContent DecodeParams(ByteReader& in, std::optional<int32_t> requiredTiePoints) {
    const std::string file = Quoted(in.FileName());
    ParamFileContent c;
    c.dataStep = in.Extended("XStep");
    c.targetStep = in.Extended("TStep");
    c.dataMeanStep = in.Extended("XStep_Original");
    c.targetMeanStep = in.Extended("TStep_Original");
    c.filterLow = in.Extended("FL");
    c.filterHigh = in.Extended("FH");
    c.currentSubModel = in.Int32("TModel_I");
    c.tiePointCount = in.Int32("N_TModel");

    // When requiredTiePoints is empty, this match is not checked and any count of 2 or more is
    // accepted.
    if (requiredTiePoints && c.tiePointCount != *requiredTiePoints) {
        throw InputError(file + " holds settings for a time model of " + std::to_string(c.tiePointCount) +
                         " tie points; the loaded time model has " + std::to_string(*requiredTiePoints));
    }
    // This check comes before records is computed, so tiePointCount - 1 is at least 1 and front()
    // in ApplyParams has a record.
    if (c.tiePointCount < 2) {
        throw InputError(file + " holds a time model of " + std::to_string(c.tiePointCount) +
                         " tie points; at least 2 are needed");
    }
    if (c.currentSubModel < 1 || c.currentSubModel > c.tiePointCount - 1) {
        throw InputError(file + ": current sub-model " + std::to_string(c.currentSubModel) + " is outside 1 to " +
                         std::to_string(c.tiePointCount - 1));
    }

    const auto records = static_cast<uint64_t>(c.tiePointCount - 1);
    // The whole record block is required before resize. A damaged count then fails as "ends early"
    // (known size) or as a memory refusal instead of allocating: 3 tie points require 2 ×
    // kParamRecordSize bytes.
    in.Require(records * kParamRecordSize, std::to_string(records) + " settings records");
    c.subModelSettings.resize(records);
    for (uint64_t k = 0; k < records; ++k) {
        SubModelSettings& p = c.subModelSettings[k];
        p.minRate = in.Double("MinRate");
        p.maxRate = in.Double("MaxRate");
        p.windowLength = in.Int32("WindowLength");
        p.allowHiatuses = in.Byte("AllowHiatuses") != 0;
        in.Skip(3, "padding");
        p.costMethod = in.Int32("CostMethod");
        in.Skip(4, "padding");
        p.elasticity = in.Double("Elasticity");
        // Checked after the whole record is read, so the error names record k + 1 as it counts
        // from 1.
        if (p.costMethod != 0 && p.costMethod != 1) {
            throw InputError(file + ": settings record " + std::to_string(k + 1) + " has cost method " +
                             std::to_string(p.costMethod) + " (0 or 1 expected)");
        }
    }
    return c;
}

// content is taken by value, so its settings are moved in, not copied. The sub-model display and
// the text fields are set from the header first; the first settings record is shown last.
void ApplyParams(WorkingState& state, View& view, ParamFileContent content) {
    state.dataStep = content.dataStep;
    state.targetStep = content.targetStep;
    state.dataMeanStep = content.dataMeanStep;
    state.targetMeanStep = content.targetMeanStep;
    state.filterLow = content.filterLow;
    state.filterHigh = content.filterHigh;
    state.currentSubModel = content.currentSubModel;
    state.tiePointCount = content.tiePointCount;

    ShowSubModelDisplay(state, view);
    view.SetText(Control::DataInterval, FormatGeneral(state.dataStep));
    view.SetText(Control::FilterLow, FormatGeneral(state.filterLow));
    view.SetText(Control::FilterHigh, FormatGeneral(state.filterHigh));

    state.subModelSettings = std::move(content.subModelSettings);
    ShowSettingsRecord(state, view, state.subModelSettings.front());
}

std::string ParamsBytes(const WorkingState& state) {
    ByteWriter out;
    EncodeParams(state, out);
    // Bytes() refers into out, which ends here, so the return copies the string.
    return out.Bytes();
}

// Goes through WriteFileAtomically, so a failure leaves the earlier file whole and throws
// FileError.
void SaveParams(const WorkingState& state, const std::string& fileName) { WriteFileAtomically(fileName, ParamsBytes(state)); }

namespace {

// A text file given where a parameter file belongs: its first bytes are all
// printable text, where a parameter file's numbers (their exponents, the
// small whole numbers of its header) always hold other bytes.
// Only a regular file is looked at first: a pipe cannot be opened twice
// (its writer has gone on to the one reader it saw), so a pipe is read once,
// by the decoder, which refuses it by its header.
void RefuseText(const std::string& fileName) {
    struct stat info {};
    // A path that cannot be stat'ed, or is not a regular file, passes silently. InputFile then
    // reports the open error, or the decoder refuses the header.
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    std::ifstream in(fileName, std::ios::binary);
    char head[64];
    in.read(head, sizeof head);
    const std::streamsize n = in.gcount();
    // An empty file passes on to the decoder, which reports that it ends early.
    if (n == 0) return;
    for (std::streamsize k = 0; k < n; ++k) {
        const auto c = static_cast<unsigned char>(head[k]);
        // The first byte outside printable ASCII, tab, LF and CR ends the check. Only when all of
        // the first 64 bytes, or the whole shorter file, are text is the file refused.
        if (!(c >= 0x20 && c < 0x7f) && c != '\t' && c != '\n' && c != '\r') return;
    }
    throw InputError(Quoted(fileName) + " is not a parameter file: it holds text, where a parameter file (as Lumbo "
                     "saves it) holds binary numbers");
}

}  // namespace

void ReadParams(WorkingState& state, View& view, const std::string& fileName) {
    // Checked before the file is touched, since the record count comes from the loaded time model.
    if (!state.TimeModelLoaded()) {
        throw InputError("Cannot read the parameter file " + Quoted(fileName) +
                         ": it belongs to a time model, and none is loaded");
    }
    RefuseText(fileName);
    InputFile file(fileName);
    ByteReader in(file);
    // The loaded tie-point count is passed as required, so a file for another time model is
    // refused before its records are read. The state changes only after the whole decode has
    // succeeded.
    ApplyParams(state, view, DecodeParams(in, state.tiePointCount));
}

}  // namespace lumbo

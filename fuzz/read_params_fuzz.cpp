// ReadParams over a time model with as many tie points as the file says (so
// that the records are read), then the settings written back: what was read
// must encode to the file's own bytes, padding aside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "io/binary_stream.h"
#include "io/param_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
    const fuzz::MemoryFile file(data, size);
    if (!file.Ok()) return 0;

    int32_t tiePoints = 3;
    if (size >= kParamHeaderSize) std::memcpy(&tiePoints, data + 64, sizeof tiePoints);
    if (tiePoints < 2 || tiePoints > 4096) tiePoints = 3;
    WorkingState state;
    InitialiseWorkingState(state);
    for (int32_t k = 0; k < tiePoints; ++k) {
        state.tieDepths.push_back(k);
        state.tieTimes.push_back(10.0 * k);
    }
    state.tiePointCount = tiePoints;
    state.subModelSettings.assign(static_cast<size_t>(tiePoints - 1), SubModelSettings{});
    fuzz::FuzzView view(state);
    try {
        ReadParams(state, view, file.Path());
    } catch (const LumboError&) {
        return 0;
    }

    // Accepted: the header and records, with the hiatus byte as 0 or 1 and
    // zero padding, are what the settings encode to.
    std::string expected(reinterpret_cast<const char*>(data), kParamHeaderSize + kParamRecordSize * (tiePoints - 1));
    for (size_t r = kParamHeaderSize; r < expected.size(); r += kParamRecordSize) {
        expected[r + 20] = expected[r + 20] != 0 ? 1 : 0;
        std::memset(&expected[r + 21], 0, 3);
        std::memset(&expected[r + 28], 0, 4);
    }
    ByteWriter out;
    EncodeParams(state, out);
    if (out.Bytes() != expected) __builtin_trap();
    return 0;
}

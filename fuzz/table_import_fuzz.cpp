// The table import: the file read with the columns by number and by name,
// previewed with every delimiter, read as the inputs of "ages at depths",
// then loaded as the data, the target and the time model of one state.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "fuzz_support.h"
#include "io/ages_inputs.h"
#include "io/imported_series_load.h"
#include "io/table_import.h"
#include "io/table_reader.h"

namespace {

// Whatever the file, an import keeps its promises: the two columns as long
// as each other, finite, positions strictly increasing, every row read kept,
// dropped or merged.
void CheckImport(const lumbo::ImportedSeries& s) {
    const std::vector<double>& p = s.series.positions;
    if (p.size() != s.series.values.size()) __builtin_trap();
    for (size_t k = 0; k < p.size(); ++k) {
        if (!std::isfinite(p[k]) || !std::isfinite(s.series.values[k])) __builtin_trap();
        if (k > 0 && !(p[k] > p[k - 1])) __builtin_trap();
    }
    if (s.rowsRead != p.size() + s.rowsDropped + s.rowsMerged) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
    const fuzz::MemoryFile file(data, size);
    if (!file.Ok()) return 0;
    const std::string path = file.Path();
    for (const SeriesImportRequest& request :
         {SeriesImportRequest{}, SeriesImportRequest{"depth", "value", TableDelimiter::Detect},
          SeriesImportRequest{"2", "1", TableDelimiter::Blanks}}) {
        try {
            CheckImport(ImportSeries(path, request));
        } catch (const LumboError&) {
        }
    }
    for (TableDelimiter d : {TableDelimiter::Detect, TableDelimiter::Tab, TableDelimiter::Comma,
                             TableDelimiter::Semicolon, TableDelimiter::Blanks}) {
        try {
            const TablePreview preview = PreviewTable(path, d, 5);
            if (preview.rows.size() != preview.lines.size() || preview.rows.size() > 5) __builtin_trap();
        } catch (const LumboError&) {
        }
    }
    try {
        (void)ReadDepthList(path, "1");
        (void)ReadResultRows(path);
        (void)ReadIntervalTable(path);
    } catch (const LumboError&) {
    }

    WorkingState state;
    InitialiseWorkingState(state);
    fuzz::FuzzView view(state);
    std::vector<std::string> notes;
    try {
        if (ImportAndLoadSeries(state, view, SeriesRole::Data, path, {}, notes) &&
            ImportAndLoadSeries(state, view, SeriesRole::Target, path, {}, notes)) {
            ImportAndLoadSeries(state, view, SeriesRole::TimeModel, path, {}, notes);
        }
    } catch (const LumboError&) {
    }
    if (state.AllLoaded()) fuzz::CheckInvariants(state);
    return 0;
}

// The model loading every front end shares: columns in memory load as their
// file does, the interval given reaches the first resampling, and a refused
// step stops the loading, saying which.
#include "quality/model_loading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tuple>

#include "core/working_state.h"
#include "support/fixtures.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::RecordingView;
using testing::TempDir;

// Positions 0, 1, ..., values that a file's text holds exactly.
SeriesFile Columns(int n, double step, double scale) {
    // Positions step evenly from 0, and each value is scale times a residue of k*7 mod 11, which
    // runs through 0 to 10, minus 1.25. With scale 0.5 and k = 1 that is 0.5 * 7 - 1.25 = 2.25.
    SeriesFile s;
    for (int k = 0; k < n; ++k) {
        s.positions.push_back(k * step);
        s.values.push_back(scale * ((k * 7) % 11) - 1.25);
    }
    return s;
}

std::string Text(const SeriesFile& s) {
    std::string text;
    char line[80];
    for (size_t k = 0; k < s.Count(); ++k) {
        // %.17g prints enough significant digits for any double to read back to the same bits, so
        // a series loaded from this text can be compared with EXPECT_EQ to the same series held as
        // columns.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", s.positions[k], s.values[k]);
        text += line;
    }
    return text;
}

struct Model {
    // The time model spans positions 0 to 39, the whole data range, so there is a single
    // sub-model. At interval 0.5 that span resamples to 39 / 0.5 + 1 = 79 grid points.
    SeriesFile data = Columns(40, 1, 0.5), target = Columns(401, 0.1, 0.25), tmodel{{0, 39}, {0, 20}};
};

// Each series is written to its own file in the temp dir, and its source names that file and
// leaves the in-memory columns empty, so the loader must read the text.
ModelSources FromFiles(const TempDir& dir, const Model& m) {
    ModelSources sources;
    for (auto [slot, name, series] : {std::tuple{&sources.data, "data.txt", &m.data},
                                      std::tuple{&sources.target, "target.txt", &m.target},
                                      std::tuple{&sources.timeModel, "tmodel.txt", &m.tmodel}}) {
        *slot = SeriesSource{dir.Write(name, Text(*series)), std::nullopt, {}, name};
    }
    return sources;
}

// The same three series are passed as columns with no file, labelled the way an array source would
// be.
ModelSources FromColumns(const Model& m) {
    ModelSources sources;
    sources.data = SeriesSource{std::nullopt, std::nullopt, m.data, "data array"};
    sources.target = SeriesSource{std::nullopt, std::nullopt, m.target, "target array"};
    sources.timeModel = SeriesSource{std::nullopt, std::nullopt, m.tmodel, "time-model array"};
    return sources;
}

TEST(ModelLoading, ColumnsInMemoryLoadAsTheirFileDoes) {
    const Model m;
    TempDir dir;
    for (LoadPurpose purpose : {LoadPurpose::Align, LoadPurpose::Posterior, LoadPurpose::Quality}) {
        // Fresh states and views for each purpose, so nothing from the previous purpose's load
        // carries over.
        WorkingState fromFiles, fromColumns;
        InitialiseWorkingState(fromFiles);
        InitialiseWorkingState(fromColumns);
        RecordingView filesView, columnsView;
        ModelSources files = FromFiles(dir, m), columns = FromColumns(m);
        // Both sources get the same interval, target inversion and data detrending, so any
        // difference in the loaded state can come only from file versus columns.
        for (ModelSources* s : {&files, &columns}) {
            s->intervalText = "0.5";
            s->invert[1] = true;
            s->steps[0].detrend = true;
        }
        ASSERT_TRUE(LoadModel(fromFiles, filesView, files, purpose).Ok());
        ASSERT_TRUE(LoadModel(fromColumns, columnsView, columns, purpose).Ok());
        EXPECT_EQ(fromFiles.dataValues, fromColumns.dataValues);
        EXPECT_EQ(fromFiles.targetValues, fromColumns.targetValues);
        EXPECT_EQ(fromFiles.tieDepths, fromColumns.tieDepths);
        // The interval given is the one the sub-model is resampled at.
        EXPECT_EQ(fromColumns.gridCount, 79) << static_cast<int>(purpose);
        EXPECT_EQ(fromFiles.gridData, fromColumns.gridData);
    }
}

TEST(ModelLoading, ARefusedStepStopsTheLoadingAndSaysWhich) {
    const Model m;
    TempDir dir;
    struct Case {
        const char* what;
        std::function<void(ModelSources&)> change;
        bool loaded;
        int refusedSeries;
    } cases[] = {
        {"data file missing", [&](ModelSources& s) { s.data->file = dir.File("none.txt"); }, false, -1},
        {"target file missing", [&](ModelSources& s) { s.target->file = dir.File("none.txt"); }, false, -1},
        {"target filter refused",
         [](ModelSources& s) { s.steps[1] = SeriesSteps{false, true, "0.4", "0.1", "2"}; }, true, 1},
        {"data filter refused, the target's never tried",
         [](ModelSources& s) {
             // The data's step is refused first, so the loading stops before the target's steps
             // run, and refusedSeries reports 0 for the data.
             s.steps[0] = SeriesSteps{false, true, "0.4", "0.1", "2"};
             s.steps[1] = SeriesSteps{true, false, "", "", ""};
         },
         true, 0},
    };
    for (const Case& c : cases) {
        WorkingState state;
        InitialiseWorkingState(state);
        RecordingView view;
        ModelSources sources = FromFiles(dir, m);
        c.change(sources);
        const ModelLoad load = LoadModel(state, view, sources, LoadPurpose::Align);
        EXPECT_EQ(load.loaded, c.loaded) << c.what;
        EXPECT_EQ(load.refusedSeries, c.refusedSeries) << c.what;
        // In every case the load is not Ok, and the view has received at least one message or
        // console line saying why.
        EXPECT_FALSE(load.Ok()) << c.what;
        EXPECT_FALSE(view.messages.empty() && view.consoleLines.empty()) << c.what;
    }
}

}  // namespace
}  // namespace lumbo

/*
 * Tests the parameter file. SaveParams writes a 68-byte header and then one 40-byte record per
 * sub-model, one fewer than the tie points. ReadParams restores the six extended values, the
 * current sub-model and the records, and shows the first record in the controls. A file that does
 * not fit the loaded time model is refused with InputError, and state and controls stay as they
 * were. Encoded and PatchInt32 build and alter file images in memory.
 */
#include "io/param_file.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "io_fixtures.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::ControlSnapshot;
using testing::ExtendedBytes;
using testing::Hex;
using testing::MakeLoadedState;
using testing::ReadWholeFile;
using testing::RecordingView;
using testing::TempDir;

// Encodes the parameters into memory. The bytes match what SaveParams writes, and the tests also
// use them as a fingerprint of the parameter fields.
std::string Encoded(const WorkingState& state) {
    ByteWriter out;
    EncodeParams(state, out);
    return out.Take();
}

// Overwrites four bytes at offset with value in little-endian order; for example, 3 becomes 03 00
// 00 00.
void PatchInt32(std::string& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

TEST(ParamFile, ThreeTiePointsGiveAHeaderAndTwoFortyByteRecords) {
    TempDir dir;
    WorkingState state = MakeLoadedState(4, 3, 5, 2, 3, 2);
    state.subModelSettings.assign(2, SubModelSettings{});  // the time-model load's defaults
    state.subModelSettings[0].minRate = 0.5;
    state.subModelSettings[0].maxRate = 2;
    state.subModelSettings[1].allowHiatuses = true;
    state.subModelSettings[1].costMethod = 1;
    const std::string path = dir.File("Lumbo_Params");
    SaveParams(state, path);

    const std::string bytes = ReadWholeFile(path);
    // 3 tie points give 2 records: 68 + 2 * 40 = 148 bytes.
    ASSERT_EQ(bytes.size(), 148u);
    // The header starts with six ten-byte extended values at offsets 0 to 50, followed by the
    // current sub-model and the tie-point count as Int32 at 60 and 64.
    EXPECT_EQ(bytes.substr(0, 10), ExtendedBytes(state.dataStep));
    EXPECT_EQ(bytes.substr(30, 10), ExtendedBytes(state.targetMeanStep));
    EXPECT_EQ(bytes.substr(50, 10), ExtendedBytes(state.filterHigh));
    EXPECT_EQ(Hex(bytes.substr(60, 8)), "02 00 00 00 03 00 00 00");
    EXPECT_EQ(Hex(bytes.substr(68, 16)), "00 00 00 00 00 00 E0 3F 00 00 00 00 00 00 00 40");
    EXPECT_EQ(Hex(bytes.substr(84, 24)), "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 59 40");
    // Sixteen bytes from offset 16 of the second record, covering the hiatus flag at 20 and the
    // cost method at 24 that were set above.
    EXPECT_EQ(Hex(bytes.substr(108 + 16, 16)), "01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00");
    // The file is byte for byte what EncodeParams gives.
    EXPECT_EQ(bytes, Encoded(state));
}

TEST(ParamFile, ReadingShowsTheFileAndTheFirstRecordWhateverTheSubModel) {
    TempDir dir;
    // 4 tie points give 3 records, and the saved file says sub-model 2 is current.
    WorkingState saved = MakeLoadedState(6, 4, 8, 3, 4, 2);  // sub-model 2 of 3
    saved.filterLow = 0.001L;
    saved.subModelSettings[0].costMethod = 1;
    std::string bytes = Encoded(saved);
    // Byte 20 of the first record is its hiatus flag and byte 21 is padding; the read must accept
    // both altered values.
    bytes[68 + 20] = 7;  // any non-zero AllowHiatuses byte is true
    bytes[68 + 21] = 0x55;  // padding is ignored
    const std::string path = dir.Write("params", bytes);

    // This state has current sub-model 3 and default records, so every value checked below must
    // come from the file.
    WorkingState state = MakeLoadedState(6, 4, 8, 3, 4, 3);
    for (SubModelSettings& p : state.subModelSettings) p = SubModelSettings{};
    const std::vector<double> data = state.dataValues;
    RecordingView view;
    ReadParams(state, view, path);

    EXPECT_EQ(ExtendedBytes(state.dataStep), ExtendedBytes(saved.dataStep));
    EXPECT_EQ(ExtendedBytes(state.targetStep), ExtendedBytes(saved.targetStep));
    EXPECT_EQ(ExtendedBytes(state.dataMeanStep), ExtendedBytes(saved.dataMeanStep));
    EXPECT_EQ(ExtendedBytes(state.targetMeanStep), ExtendedBytes(saved.targetMeanStep));
    EXPECT_EQ(ExtendedBytes(state.filterLow), ExtendedBytes(saved.filterLow));
    EXPECT_EQ(ExtendedBytes(state.filterHigh), ExtendedBytes(saved.filterHigh));
    EXPECT_EQ(state.currentSubModel, 2);
    SubModelSettings first = saved.subModelSettings[0];
    first.allowHiatuses = true;
    EXPECT_EQ(state.subModelSettings,
              (std::vector<SubModelSettings>{first, saved.subModelSettings[1], saved.subModelSettings[2]}));

    EXPECT_TRUE(view.Enabled(Control::PreviousButton));
    EXPECT_TRUE(view.Enabled(Control::NextButton));
    EXPECT_EQ(view.Text(Control::SubModelNumber), "2");
    EXPECT_EQ(view.Text(Control::SubModelCount), "3");
    // The data step 1/3 is shown with 15 significant digits.
    EXPECT_EQ(view.Text(Control::DataInterval), "0.333333333333333");
    EXPECT_EQ(view.Text(Control::FilterLow), "0.001");
    EXPECT_EQ(view.Text(Control::FilterHigh), "12345.678");
    // The first record, although sub-model 2 is current.
    EXPECT_EQ(view.Text(Control::MinRate), "0.1");
    EXPECT_EQ(view.Text(Control::MaxRate), "2.5");
    EXPECT_EQ(view.Text(Control::WindowLength), "1");
    EXPECT_TRUE(view.Checked(Control::AllowHiatuses));
    EXPECT_EQ(view.SelectedIndex(Control::CostMethod), 1);  // "Correlation"
    // The first record's cost method also becomes the state's costMethod.
    EXPECT_EQ(state.costMethod, 1);
    EXPECT_EQ(view.Text(Control::Elasticity), "100");

    // Series, tie points and charts are not touched.
    EXPECT_EQ(state.dataValues, data);
    // Nothing is logged, so the read redraws no chart.
    EXPECT_TRUE(view.log_.empty());
}

// With 3 sub-models, Previous is enabled above sub-model 1 and Next below sub-model 3.
TEST(ParamFile, NavigationButtonsFollowTheSubModelRead) {
    TempDir dir;
    struct Case {
        int32_t current;
        bool previous, next;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        const std::string path = dir.Write("p", Encoded(MakeLoadedState(3, 2, 3, 2, 4, c.current)));
        WorkingState state = MakeLoadedState(3, 2, 3, 2, 4);
        RecordingView view;
        ReadParams(state, view, path);
        EXPECT_EQ(view.Enabled(Control::PreviousButton), c.previous) << c.current;
        EXPECT_EQ(view.Enabled(Control::NextButton), c.next) << c.current;
    }
}

TEST(ParamFile, AFileThatDoesNotFitTheLoadedTimeModelChangesNothing) {
    TempDir dir;
    // Each case below spoils this image in one way.
    const std::string good = Encoded(MakeLoadedState(3, 2, 3, 2, 4, 2));  // 3 sub-models, 188 bytes
    struct Case {
        const char* name;
        std::string bytes;
        bool timeModelLoaded = true;
    };
    std::vector<Case> cases;
    cases.push_back({"no time model loaded", good, false});
    cases.push_back({"another tie-point count", good});
    // The loaded state has 4 tie points, so a file written for 3 does not fit.
    PatchInt32(cases.back().bytes, 64, 3);
    cases.push_back({"current sub-model 0", good});
    PatchInt32(cases.back().bytes, 60, 0);
    cases.push_back({"current sub-model past the last", good});
    PatchInt32(cases.back().bytes, 60, 4);
    cases.push_back({"cost method 2 in the last record", good});
    // The third record starts at 68 + 2 * 40, and its cost method lies 24 bytes in.
    PatchInt32(cases.back().bytes, 68 + 80 + 24, 2);
    cases.push_back({"last record cut short", good.substr(0, good.size() - 1)});
    cases.push_back({"header cut short", good.substr(0, 50)});
    cases.push_back({"empty file", ""});

    for (const Case& c : cases) {
        const std::string path = dir.Write("bad", c.bytes);
        // An uninitialised WorkingState has no time model loaded.
        WorkingState state = c.timeModelLoaded ? MakeLoadedState(3, 2, 3, 2, 4) : WorkingState{};
        RecordingView view;
        // Fingerprints of the parameter fields and of the controls, used to show that a refused
        // file changes neither.
        const std::string stateBefore = Encoded(state);
        const std::string controlsBefore = ControlSnapshot(view);
        try {
            ReadParams(state, view, path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(Encoded(state), stateBefore) << c.name;
        // costMethod stays 0, so a refused read has not copied the first record's cost method.
        EXPECT_EQ(state.costMethod, 0) << c.name;
        EXPECT_EQ(ControlSnapshot(view), controlsBefore) << c.name;
    }

    WorkingState state = MakeLoadedState(3, 2, 3, 2, 4);
    RecordingView view;
    // A missing file is a FileError, not an InputError.
    EXPECT_THROW(ReadParams(state, view, dir.File("missing")), FileError);
}

}  // namespace
}  // namespace lumbo

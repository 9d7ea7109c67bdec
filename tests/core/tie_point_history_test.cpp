// Undo and redo of tie-point edits.
#include "core/tie_point_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/navigation.h"
#include "core_fixture.h"

namespace lumbo_core_test {
namespace {

using lumbo::CurrentTiePoints;
using lumbo::InputError;
using lumbo::TiePointHistory;
using lumbo::TiePoints;
using lumbo::WithTiePointAdded;
using lumbo::WithTiePointMoved;
using lumbo::WithTiePointRemoved;
using lumbo::WorkingState;

// What an edit and its undo must give back.
struct Snapshot {
    // The result holds dataCount * 4 cells, read as four columns per row.
    std::vector<double> depths, ages, result;
    std::vector<lumbo::SubModelSettings> records;
    int32_t current;
    bool operator==(const Snapshot& o) const {
        return depths == o.depths && ages == o.ages && result == o.result && records == o.records &&
               current == o.current;
    }
    bool operator!=(const Snapshot& o) const { return !(*this == o); }
};

// Gives gtest a short description of a snapshot for its failure output.
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << s.depths.size() << " tie points, sub-model " << s.current;
}

class TiePointHistoryTest : public CoreFixture {
protected:
    void SetUp() override {
        LoadStandardSeries();
        LoadFourTiePoints();
    }

    // Settings and rows of sub-model k as a run would leave them.
    void MarkAsRun(int k, double tag) {
        // Marks sub-model k as run. It sets the window length to tag and the cost method to 1, and
        // in rows inside its range, ends included, time tag*1000+r and target -tag.
        state.subModelSettings[k - 1].windowLength = static_cast<int32_t>(tag);
        state.subModelSettings[k - 1].costMethod = 1;
        for (int r = 0; r < state.dataCount; ++r) {
            if (state.tieDepths[k - 1] <= state.dataDepths[r] && state.dataDepths[r] <= state.tieDepths[k]) {
                state.result[r][1] = tag * 1000 + r;
                state.result[r][3] = -tag;
            }
        }
    }

    Snapshot Take() const {
        return {state.tieDepths, state.tieTimes,
                std::vector<double>(state.result.Data(), state.result.Data() + size_t(state.dataCount) * 4),
                state.subModelSettings, state.currentSubModel};
    }

    // One history per test, fresh with each fixture.
    TiePointHistory history;
};

TEST_F(TiePointHistoryTest, UndoGivesBackWhatTheEditTookAndRedoWhatTheUndoTook) {
    for (int k = 1; k <= 3; ++k) MarkAsRun(k, 10 * k);
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 2));
    const Snapshot original = Take();

    // Index 2 is the tie point at depth 4, moved to (5, 45).
    ASSERT_TRUE(history.Edit(state, view, WithTiePointMoved(CurrentTiePoints(state), 2, 5, 45), "move tie point"));
    EXPECT_EQ(history.UndoLabel(), "move tie point");
    EXPECT_FALSE(history.CanRedo());
    // Sub-model 2 (1..5) is run again after the edit.
    MarkAsRun(2, 99);
    const Snapshot edited = Take();
    ASSERT_NE(edited, original);

    // Undo gives back the rows the runs wrote before the edit. Redo then gives back the edited
    // state with sub-model 2's later run marks.
    ASSERT_TRUE(history.Undo(state, view));
    EXPECT_EQ(Take(), original);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoLabel(), "move tie point");

    ASSERT_TRUE(history.Redo(state, view));
    EXPECT_EQ(Take(), edited);
    ASSERT_TRUE(history.Undo(state, view));
    EXPECT_EQ(Take(), original);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(TiePointHistoryTest, StepsUndoInTurnAndANewEditDropsTheUndoneOnes) {
    MarkAsRun(1, 10);
    MarkAsRun(3, 30);
    std::vector<Snapshot> states{Take()};
    // The steps add (2.5, 25) between 1 and 4, then delete index 1 (depth 1), then move index 3 to
    // (11, 110). states holds the state after each step.
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 2.5, 25), "add tie point"));
    states.push_back(Take());
    ASSERT_TRUE(history.Edit(state, view, WithTiePointRemoved(CurrentTiePoints(state), 1), "delete tie point"));
    states.push_back(Take());
    ASSERT_TRUE(history.Edit(state, view, WithTiePointMoved(CurrentTiePoints(state), 3, 11, 110), "move tie point"));
    states.push_back(Take());

    for (int k = 3; k > 0; --k) {
        ASSERT_TRUE(history.Undo(state, view));
        EXPECT_EQ(Take(), states[k - 1]) << "undo to step " << k - 1;
    }
    // A fourth undo has nothing left and returns false. The redo top is then the first edit.
    EXPECT_FALSE(history.Undo(state, view));
    EXPECT_EQ(history.RedoLabel(), "add tie point");
    ASSERT_TRUE(history.Redo(state, view));
    EXPECT_EQ(Take(), states[1]);

    // A new edit after one redo drops the two steps still undone. Redo is then empty, and undo
    // goes back to states[1].
    ASSERT_TRUE(history.Edit(state, view, WithTiePointMoved(CurrentTiePoints(state), 2, 3, 30), "move tie point"));
    EXPECT_FALSE(history.CanRedo());
    ASSERT_TRUE(history.Undo(state, view));
    EXPECT_EQ(Take(), states[1]);
    EXPECT_EQ(history.UndoLabel(), "add tie point");
}

TEST_F(TiePointHistoryTest, RefusedEditIsNotRemembered) {
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 2, 20), "add tie point"));
    const Snapshot added = Take();
    // Depth 2 is already a tie point, so Edit throws. The state and the single undo step stay.
    EXPECT_THROW(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 2, 22), "add tie point"),
                 InputError);
    EXPECT_EQ(Take(), added);
    ASSERT_TRUE(history.Undo(state, view));
    EXPECT_EQ(state.tieDepths, (std::vector<double>{0, 1, 4, 10}));
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(TiePointHistoryTest, ForgetsItselfWhenTheTimeModelIsReplaced) {
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 2, 20), "add tie point"));
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 3, 30), "add tie point"));
    ASSERT_TRUE(history.Undo(state, view));
    // A new time model is loaded while a redo step is held. The history must notice this at the
    // next Undo or Redo.
    ASSERT_TRUE(LoadTimeModel({0, 6, 12}, {0, 40, 120}));
    const Snapshot loaded = Take();

    view.messages.clear();
    // Redo refuses with one message naming the replacement, changes nothing and empties both
    // lists.
    EXPECT_FALSE(history.Redo(state, view));
    EXPECT_EQ(Take(), loaded);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("replaced"), std::string::npos) << view.messages[0];
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());

    // Follow notices the same without being asked to undo.
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 3, 30), "add tie point"));
    ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    // Follow runs the same check without being asked to undo or redo.
    history.Follow(state);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(TiePointHistoryTest, ForgetsItselfWhenASeriesIsLoadedAgainButNotAfterPreprocessing) {
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 2, 20), "add tie point"));
    // Changing values in place is not a reload, so Follow keeps the history.
    state.dataValues[3] += 1;  // as preprocessing rewrites the values
    history.Follow(state);
    EXPECT_TRUE(history.CanUndo());

    // The same positions with other values: the rows the history holds
    // belong to the data it replaced.
    std::vector<double> values = dataV;
    values[5] += 0.5;
    // The same positions with one value changed counts as a reload. Undo refuses with one message,
    // and the history is emptied.
    ASSERT_TRUE(LoadData(dataT, values));
    const Snapshot loaded = Take();
    view.messages.clear();
    EXPECT_FALSE(history.Undo(state, view));
    EXPECT_EQ(Take(), loaded);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(history.CanUndo());
}

// A settings step (what "Apply to all sub-models" of a sweep makes) undoes and
// redoes in turn with the tie-point edits around it, and shows the current
// sub-model's record in the controls each way.
TEST_F(TiePointHistoryTest, SettingsStepsUndoInTurnWithTiePointEdits) {
    MarkAsRun(2, 20);
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 2));
    std::vector<Snapshot> states{Take()};
    lumbo::SubModelSettings applied;
    applied.minRate = 0.05;
    applied.maxRate = 0.4;
    applied.windowLength = 7;
    applied.costMethod = 1;
    applied.elasticity = 5;
    applied.allowHiatuses = true;
    std::vector<lumbo::SubModelSettings> all(3, applied);
    // Records equal to the current ones make no step: EditSettings returns false and nothing can
    // be undone.
    EXPECT_FALSE(history.EditSettings(state, view, state.subModelSettings, "apply sweep settings to all sub-models"));
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.EditSettings(state, view, all, "apply sweep settings to all sub-models"));
    // The controls show the record of sub-model 2, which is current.
    EXPECT_EQ(view.Text(lumbo::Control::WindowLength), "7");
    states.push_back(Take());
    // Depth 7 splits the old sub-model 3, so from here there are four records.
    ASSERT_TRUE(history.Edit(state, view, WithTiePointAdded(CurrentTiePoints(state), 7, 70), "add tie point"));
    states.push_back(Take());
    std::vector<lumbo::SubModelSettings> one = state.subModelSettings;
    one[1].windowLength = 3;
    ASSERT_TRUE(history.EditSettings(state, view, one, "apply sweep settings to sub-model 2"));
    EXPECT_EQ(view.Text(lumbo::Control::WindowLength), "3");
    states.push_back(Take());
    EXPECT_EQ(history.UndoLabel(), "apply sweep settings to sub-model 2");

    for (int k = 3; k > 0; --k) {
        ASSERT_TRUE(history.Undo(state, view));
        EXPECT_EQ(Take(), states[k - 1]) << "undo to step " << k - 1;
    }
    // Undoing all three steps brings back the run's window length 20 in the controls.
    EXPECT_EQ(view.Text(lumbo::Control::WindowLength), "20");
    EXPECT_EQ(history.RedoLabel(), "apply sweep settings to all sub-models");
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(history.Redo(state, view));
        EXPECT_EQ(Take(), states[k]) << "redo to step " << k;
    }
    EXPECT_EQ(view.Text(lumbo::Control::WindowLength), "3");
    EXPECT_TRUE(view.messages.empty());

    // A record a run stored since is the run's: undoing the step leaves it.
    state.subModelSettings[1].windowLength = 11;
    ASSERT_TRUE(history.Undo(state, view));
    EXPECT_EQ(state.subModelSettings[1].windowLength, 11);
    // Putting the step's record back shows that everything else returned to states[2].
    state.subModelSettings[1] = states[2].records[1];
    EXPECT_EQ(Take(), states[2]);

    // Records for another count of sub-models are refused, nothing remembered.
    EXPECT_THROW(history.EditSettings(state, view, all, "apply sweep settings to all sub-models"), InputError);
    EXPECT_EQ(history.RedoLabel(), "apply sweep settings to sub-model 2");
}

}  // namespace
}  // namespace lumbo_core_test

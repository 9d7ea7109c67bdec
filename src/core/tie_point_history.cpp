/*
 * Keeps a linear list of undoable steps with a cursor done_: the steps before it are applied, and
 * those from it on were undone. Edit and EditSettings first call Follow, then change the state,
 * then call Remember, which drops the undone steps. Undo and Redo first check through Matches that
 * the tie points, the loaded series and the load count are still those the history expects, and
 * clear the history otherwise. Tie-point steps go through ApplyTiePoints, which is handed the
 * memories that the opposite direction took away.
 */
#include "core/tie_point_history.h"

#include "core/controls.h"
#include "core/errors.h"
#include "core/fingerprint.h"

namespace lumbo {
namespace {

// A fingerprint of the data and the target as loaded (positions and values
// as read): preprocessing leaves it, loading a series or a project changes it.
uint64_t SeriesFingerprint(const WorkingState& state) {
    Fingerprint fingerprint;
    for (const auto* values : {&state.dataDepths, &state.dataAsRead, &state.targetTimes, &state.targetAsRead}) {
        fingerprint.Add(*values);
    }
    return fingerprint.Value();
}

}  // namespace

bool TiePointHistory::Edit(WorkingState& state, View& view, const TiePoints& next, const std::string& label) {
    // Runs before the step is built, so a stale history is cleared even when ApplyTiePoints then
    // throws and the edit is refused.
    Follow(state);
    Step step;
    step.label = label;
    step.before = CurrentTiePoints(state);
    step.after = next;
    step.currentBefore = state.currentSubModel;
    TiePointEditOutcome outcome = ApplyTiePoints(state, view, next);
    // When nothing was applied (no data or target), the step is dropped and the history stays as
    // Follow left it.
    if (!outcome.applied) return false;
    step.currentAfter = state.currentSubModel;
    step.takenByEdit = std::move(outcome.removed);
    // Loading the first time model through an edit has nothing to go back to.
    if (step.before.Count() >= 2) Remember(state, std::move(step));
    return true;
}

bool TiePointHistory::EditSettings(WorkingState& state, View& view, const std::vector<SubModelSettings>& next,
                                   const std::string& label) {
    // A time model of n tie points has n - 1 sub-models; with fewer than two tie points there are
    // none, and any `next` is refused.
    const size_t subModels = state.tiePointCount >= 2 ? static_cast<size_t>(state.tiePointCount - 1) : 0;
    if (subModels == 0 || next.size() != subModels || state.subModelSettings.size() != subModels) {
        throw InputError("The settings are for " + std::to_string(next.size()) + " sub-model(s); the time model has " +
                         std::to_string(subModels));
    }
    // Checked before Follow, so an unchanged set neither records a step nor clears a stale
    // history.
    if (next == state.subModelSettings) return false;
    Follow(state);
    Step step;
    step.label = label;
    step.settings = true;
    step.before = step.after = CurrentTiePoints(state);
    step.currentBefore = step.currentAfter = state.currentSubModel;
    step.recordsBefore = state.subModelSettings;
    step.recordsAfter = next;
    state.subModelSettings = next;
    // currentSubModel counts from 1, hence the - 1.
    ShowSettingsRecord(state, view, state.subModelSettings[static_cast<size_t>(state.currentSubModel - 1)]);
    Remember(state, std::move(step));
    return true;
}

void TiePointHistory::Remember(const WorkingState& state, Step step) {
    // Drops the undone steps: with done_ = 2 of 4 steps, steps 3 and 4 go.
    steps_.resize(done_);
    // An empty list here means a new history begins with this step, so the series fingerprint and
    // the load count are taken from the state as the step left it.
    if (steps_.empty()) {
        series_ = SeriesFingerprint(state);
        loads_ = state.loads;
    }
    steps_.push_back(std::move(step));
    ++done_;
}

namespace {

// Every record still as `from` has it becomes `to`'s; the current sub-model's
// is shown in the controls.
void SwapRecords(WorkingState& state, View& view, const std::vector<SubModelSettings>& from,
                 const std::vector<SubModelSettings>& to) {
    for (size_t k = 0; k < state.subModelSettings.size() && k < from.size() && k < to.size(); ++k) {
        // A record changed since the step (by a run, say) no longer equals `from`, so it is left
        // as it is.
        if (state.subModelSettings[k] == from[k]) state.subModelSettings[k] = to[k];
    }
    const size_t current = static_cast<size_t>(state.currentSubModel - 1);
    if (current < state.subModelSettings.size()) ShowSettingsRecord(state, view, state.subModelSettings[current]);
}

}  // namespace

const TiePoints* TiePointHistory::Expected() const {
    // With steps done, these are the tie points after the last done step; with every step undone,
    // those before the first.
    if (done_ > 0) return &steps_[done_ - 1].after;
    if (!steps_.empty()) return &steps_[0].before;
    return nullptr;
}

bool TiePointHistory::Matches(const WorkingState& state, View& view, const TiePoints& expected) {
    // All three checks must hold; the load count catches a reload of identical files, which the
    // fingerprint alone would not.
    if (CurrentTiePoints(state) == expected && SeriesFingerprint(state) == series_ && state.loads == loads_) return true;
    Clear();
    view.ShowMessage(
        "The time model or a series was replaced since the last tie-point edit: there is nothing to undo or redo");
    return false;
}

bool TiePointHistory::Undo(WorkingState& state, View& view) {
    if (!CanUndo()) return false;
    Step& step = steps_[done_ - 1];
    if (!Matches(state, view, step.after)) return false;
    // A settings step leaves the tie points alone, so only the records are swapped back.
    if (step.settings) {
        SwapRecords(state, view, step.recordsAfter, step.recordsBefore);
        --done_;
        return true;
    }
    // Stores where the user is now, so a later redo returns to this sub-model rather than to the
    // one the edit first chose.
    step.currentAfter = state.currentSubModel;
    // The memories the edit took let the dropped sub-models come back with their records and rows.
    TiePointEditOutcome outcome = ApplyTiePoints(state, view, step.before, step.takenByEdit, step.currentBefore);
    if (!outcome.applied) return false;
    // Kept so that a later redo can give back what this undo removed.
    step.takenByUndo = std::move(outcome.removed);
    --done_;
    return true;
}

bool TiePointHistory::Redo(WorkingState& state, View& view) {
    if (!CanRedo()) return false;
    Step& step = steps_[done_];
    if (!Matches(state, view, step.before)) return false;
    if (step.settings) {
        SwapRecords(state, view, step.recordsBefore, step.recordsAfter);
        ++done_;
        return true;
    }
    // As in Undo: the sub-model that is current now is where a later undo returns to.
    step.currentBefore = state.currentSubModel;
    TiePointEditOutcome outcome = ApplyTiePoints(state, view, step.after, step.takenByUndo, step.currentAfter);
    if (!outcome.applied) return false;
    // Replaces the memories of the first edit with those of this redo, for the next undo.
    step.takenByEdit = std::move(outcome.removed);
    ++done_;
    return true;
}

void TiePointHistory::Follow(const WorkingState& state) {
    const TiePoints* expected = Expected();
    // A load starts a new history, also of the same file again.
    if (expected && (CurrentTiePoints(state) != *expected || SeriesFingerprint(state) != series_ ||
                     state.loads != loads_)) {
        Clear();
    }
}

void TiePointHistory::Clear() {
    steps_.clear();
    done_ = 0;
}

}  // namespace lumbo

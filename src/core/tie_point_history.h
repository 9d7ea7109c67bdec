#pragma once
// Undo and redo of tie-point edits. Every step remembers the tie points
// before and after the edit, and what each direction took away from the
// sub-models it dropped (their settings records and result rows), so that
// undoing an edit gives the dropped sub-models back as they were, aligned
// rows included, and redoing it gives back what the undo took away.
// A settings step (settings a sweep found, applied to one sub-model or all)
// is undone and redone in the same order: it remembers every sub-model's
// stored settings record before and after, and leaves the tie points alone.
#include <cstdint>
#include <string>
#include <vector>

#include "core/tie_point_edit.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

class TiePointHistory {
public:
    // Applies `next` (ApplyTiePoints) and remembers the step under `label`
    // ("add tie point", "move tie point", ...), dropping the steps that were
    // undone. A refused edit throws InputError and is not remembered; returns
    // false when nothing was applied (no data or target).
    bool Edit(WorkingState& state, View& view, const TiePoints& next, const std::string& label);

    // Sets the stored settings records of the sub-models to `next` (one for
    // every sub-model), shows the current sub-model's in the "DTW" controls
    // and remembers the step under `label` ("apply sweep settings to all
    // sub-models"), dropping the steps that were undone. Returns false, with
    // nothing remembered, when the records are those already stored; throws
    // InputError when `next` does not hold one record for every sub-model.
    // Undoing it gives back the records before, redoing it those after; a
    // record changed since by anything else (a run stores its own) is left
    // as it is then.
    bool EditSettings(WorkingState& state, View& view, const std::vector<SubModelSettings>& next,
                      const std::string& label);

    // Undoes the last step, redoes the last undone one. When the tie points
    // are no longer those the step left, or anything was loaded since the
    // history began (a time model, a series or a project, the same file
    // again included), the history is forgotten, the reason shown, and false
    // returned.
    bool Undo(WorkingState& state, View& view);
    bool Redo(WorkingState& state, View& view);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    std::string UndoLabel() const { return CanUndo() ? steps_[done_ - 1].label : std::string(); }
    std::string RedoLabel() const { return CanRedo() ? steps_[done_].label : std::string(); }

    // Forgets every step when the working state's tie points are not those
    // the history ends on, its series are not those the history began with,
    // or a load came since: a load starts a new history.
    void Follow(const WorkingState& state);
    void Clear();

private:
    struct Step {
        std::string label;
        TiePoints before, after;
        int32_t currentBefore = 1, currentAfter = 1;  // the current sub-model on either side
        std::vector<SubModelMemory> takenByEdit;  // what applying `after` removed
        std::vector<SubModelMemory> takenByUndo;  // what going back to `before` removed
        // A settings step: every sub-model's record before and after; its tie
        // points (before and after alike) are those it was made on.
        bool settings = false;
        std::vector<SubModelSettings> recordsBefore, recordsAfter;
    };
    // The tie points the history ends on: after the last done step, or
    // before the first undone one.
    const TiePoints* Expected() const;
    bool Matches(const WorkingState& state, View& view, const TiePoints& expected);
    // Remembers a step made on `state`, dropping the steps that were undone.
    void Remember(const WorkingState& state, Step step);

    std::vector<Step> steps_;
    size_t done_ = 0;
    uint64_t series_ = 0;  // fingerprint of the data and target as loaded
    uint64_t loads_ = 0;   // the state's loads when the history began
};

}  // namespace lumbo

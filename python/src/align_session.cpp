/*
 * Loads the model, aligns the current sub-model, a chosen one or every one, and gathers what each
 * run leaves into an AlignOutcome whose shared Session keeps the final state. AlignRun holds
 * references to the request, the outcome and its session, and appends diagnostics, aligned
 * numbers, paths or refusals as each run ends. In all mode the sub-models run in order 1..n until
 * an interrupt, and a refusal only lists that part. Notes come last, then the run matrices are
 * released.
 */
#include "align_session.h"

#include "quality/model_diagnostics.h"

#include <new>

#include "align/run_alignment.h"
#include "align/run_settings.h"
#include "core/navigation.h"
#include "quality/run_from_controls.h"

namespace lumbo::python {

namespace {

class AlignRun {
public:
    // Path keeping is switched on in the view before any run, so each run can record its path.
    AlignRun(const AlignRequest& request, AlignOutcome& out) : request_(request), out_(out), s_(*out.session) {
        s_.view.KeepPath(request.keepPaths);
    }

    // Runs the current sub-model with the settings the controls hold and the
    // keywords over them; true when it completed. A refusal throws when
    // `single`, and is listed otherwise.
    bool RunCurrent(bool single) {
        // Drops messages left from loading or selection, so only this run's messages can become
        // refusals below.
        s_.view.TakeMessages();
        const int32_t k = s_.state.currentSubModel;
        RunReport report;
        try {
            // The request's overrides are laid over the settings read from the controls, so
            // keywords given win over the stored record.
            const RunSettings settings = request_.model.settings.overrides.Over(ReadRunSettings(s_.state, s_.view));
            report = RunAlignment(s_.state, settings, s_.view);
            ShowRefusal(s_.state, s_.view, report);
        } catch (const LumboError& e) {
            if (single) throw;
            // With all, an error becomes a refusal of sub-model k and the loop goes on to the next
            // one.
            out_.refusals.push_back({k, e.what(), {}});
            return false;
        } catch (const std::bad_alloc&) {
            if (single) throw;
            out_.refusals.push_back({k, "out of memory", {}});
            return false;
        }
        // Only a completed run adds diagnostics and an aligned number, so the two lists stay the
        // same length and in the same order.
        if (report.outcome == RunOutcome::Completed) {
            out_.diagnostics.push_back(DiagnoseRun(s_.state));
            out_.aligned.push_back(k);
            if (request_.keepPaths) KeepPath(k);
            return true;
        }
        // A stopped run is neither aligned nor refused; the interrupt is raised later by the
        // caller.
        if (report.outcome == RunOutcome::Stopped) return false;
        // When single, the first message throws with its advice; otherwise each message becomes
        // its own refusal of sub-model k.
        for (const ShownMessage& m : s_.view.TakeMessages()) {
            if (single) throw AdvisedError(AdvisedError::Kind::Refused, m.text, m.advice, k);
            out_.refusals.push_back({k, m.text, m.advice});
        }
        return false;
    }

    bool AlignSubModel(int32_t k) {
        try {
            // A sub-model that cannot be selected is listed as refused and not run.
            SelectSubModel(s_.state, s_.view, k);
        } catch (const LumboError& e) {
            out_.refusals.push_back({k, e.what(), {}});
            return false;
        }
        return RunCurrent(false);
    }

    bool Stopped() { return s_.view.Interrupts().Interrupted(); }

private:
    // Reads the grids from the state and the path rows from the view, so it must run right after
    // the run, before the next selection or run replaces them.
    void KeepPath(int32_t k) {
        SubModelPath path;
        path.subModel = k;
        path.depths = s_.state.gridDepths;
        path.times = s_.state.gridTimes;
        path.targetRows = s_.view.PathTargetRows();
        path.dataRows = s_.view.PathDataRows();
        out_.paths.push_back(std::move(path));
    }

    const AlignRequest& request_;
    AlignOutcome& out_;
    Session& s_;
};

}  // namespace

AlignOutcome AlignModel(const AlignRequest& request) {
    AlignOutcome out;
    out.session = std::make_shared<Session>();
    Session& s = *out.session;
    LoadForAlign(s, request.model);
    out.modelWarning = FormatModelWarning(DiagnoseModel(s.state));
    AlignRun run(request, out);
    if (!request.all) {
        if (request.subModel) {
            // With 5 tie points there are 4 sub-models, so asking for 5 throws "submodel 5: the
            // time model has 4 sub-model(s)".
            if (*request.subModel > s.state.tiePointCount - 1) {
                throw UsageError("submodel " + std::to_string(*request.subModel) + ": the time model has " +
                                 std::to_string(s.state.tiePointCount - 1) + " sub-model(s)");
            }
            SelectSubModel(s.state, s.view, *request.subModel);
        }
        // Without a sub-model number this runs whichever sub-model is current after loading.
        run.RunCurrent(true);
    } else {
        const int32_t subModels = s.state.tiePointCount - 1;
        for (int32_t k = 1; k <= subModels && !run.Stopped(); ++k) run.AlignSubModel(k);
        // An interrupt before any success returns an empty outcome instead of throwing.
        if (out.aligned.empty() && !run.Stopped()) throw AllPartsRefused("No sub-model was aligned", out.refusals);
    }
    // Import notes go first, then the session warnings, then any messages still pending in the
    // view.
    out.notes.insert(out.notes.begin(), s.importNotes.begin(), s.importNotes.end());
    out.notes.insert(out.notes.end(), s.warnings.begin(), s.warnings.end());
    for (const ShownMessage& m : s.view.TakeMessages()) out.notes.push_back(m.text);
    // The matrices of the last run are no result: give their memory back.
    s.state.cost.Clear();
    s.state.accumulated.Clear();
    s.state.leanCells.reset();
    return out;
}

}  // namespace lumbo::python

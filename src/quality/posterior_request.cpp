#include "quality/posterior_request.h"

#include "core/controls.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "quality/leave_one_out.h"

namespace lumbo {

posterior::LatticeSettings ReadLatticeSettings(const WorkingState& state, const View& view) {
    RefuseOutOfRange(view, {Control::DataInterval, Control::MaxRate, Control::MinRate}, {Control::WindowLength});
    posterior::LatticeSettings s;
    s.interval = ReadNumberControl(view, Control::DataInterval);
    s.maxRate = ReadNumberControl(view, Control::MaxRate);
    s.minRate = ReadNumberControl(view, Control::MinRate);
    s.window = ReadIntegerControl(view, Control::WindowLength);
    s.method = state.costMethod;
    s.hiatuses = view.Checked(Control::AllowHiatuses);
    return s;
}

namespace {

// Sub-model k of a copy of the state with the typed settings over its
// record: the interval from its tie points k - 1 to k (firstTie and lastTie
// name them in the original time model).
posterior::IntervalRequest Resolve(WorkingState& state, CapturingView& view, const AlignSettings& settings,
                                   int32_t k, int32_t firstTie, int32_t lastTie) {
    posterior::IntervalRequest r;
    r.firstTie = firstTie;
    r.lastTie = lastTie;
    try {
        SelectSubModel(state, view, k);
        ShowTypedSettings(state, view, settings);
        r.settings = ReadLatticeSettings(state, view);
    } catch (const LumboError& e) {
        r.refusal = e.what();
    }
    return r;
}

}  // namespace

posterior::PosteriorRequest BuildPosteriorRequest(const ModelSnapshot& snapshot, const AlignSettings& settings,
                                                  std::optional<int32_t> subModel) {
    posterior::PosteriorRequest request;
    {
        WorkingState state = snapshot.state;
        CapturingView view(snapshot.controls);
        PrepareSettings(state, view, settings);
        const int32_t first = subModel ? *subModel : 1;
        const int32_t last = subModel ? *subModel : state.tiePointCount - 1;
        for (int32_t k = first; k <= last; ++k) request.intervals.push_back(Resolve(state, view, settings, k, k - 1, k));
    }
    for (int32_t p = 1; p + 1 < snapshot.state.tiePointCount; ++p) {
        WorkingState state = snapshot.state;
        CapturingView view(snapshot.controls);
        DropTiePoint(state, p);
        try {
            PrepareSettings(state, view, settings);
        } catch (const LumboError& e) {
            posterior::IntervalRequest r;
            r.firstTie = p - 1;
            r.lastTie = p + 1;
            r.refusal = e.what();
            request.folds.push_back(r);
            continue;
        }
        request.folds.push_back(Resolve(state, view, settings, p, p - 1, p + 1));
    }
    return request;
}

}  // namespace lumbo

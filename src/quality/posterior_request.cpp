/*
 * Builds a posterior request from copies of the snapshot's state, so the snapshot itself is never
 * changed. The sampled intervals take their settings after the rate band has been applied once to
 * a whole copy. Each fold instead applies the band to its own copy, from which its tie point has
 * been dropped.
 */
#include "quality/posterior_request.h"

#include "core/errors.h"
#include "quality/leave_one_out.h"

namespace lumbo {
namespace {

posterior::IntervalRequest Interval(int32_t firstTie, int32_t lastTie) {
    posterior::IntervalRequest r;
    r.firstTie = firstTie;
    r.lastTie = lastTie;
    return r;
}

}  // namespace

posterior::PosteriorRequest BuildPosteriorRequest(const ModelSnapshot& snapshot, const SettingsOverrides& overrides,
                                                  std::optional<int32_t> subModel) {
    posterior::PosteriorRequest request;
    // subModel k gives the single interval between tie points k-1 and k. Without it, 4 tie points
    // give the intervals (0,1), (1,2) and (2,3).
    const int32_t first = subModel ? *subModel : 1;
    const int32_t last = subModel ? *subModel : snapshot.state.tiePointCount - 1;
    {
        WorkingState state = snapshot.state;
        std::string refusal;
        // A rate band that fails does not stop the build. Its message becomes the refusal of every
        // interval, and the settings are still taken from the records without the band.
        try {
            ApplyRateBand(state, overrides);
        } catch (const LumboError& e) {
            refusal = e.what();
        }
        for (int32_t k = first; k <= last; ++k) {
            posterior::IntervalRequest r = Interval(k - 1, k);
            r.settings = overrides.Over(state.subModelSettings[k - 1], snapshot.dataInterval);
            r.refusal = refusal;
            request.intervals.push_back(r);
        }
    }
    // With 4 tie points the folds are p = 1 and 2, spanning tie points (0,2) and (1,3).
    for (int32_t p = 1; p + 1 < snapshot.state.tiePointCount; ++p) {
        // As a fold of the check: the merged interval takes the first of the
        // two records, and a rate band comes from its own two tie points.
        WorkingState state = snapshot.state;
        DropTiePoint(state, p);
        posterior::IntervalRequest r = Interval(p - 1, p + 1);
        try {
            ApplyRateBand(state, overrides);
        } catch (const LumboError& e) {
            // The refusal belongs to this fold only; other folds and the sampled intervals are
            // unaffected.
            r.refusal = e.what();
        }
        r.settings = overrides.Over(state.subModelSettings[p - 1], snapshot.dataInterval);
        request.folds.push_back(r);
    }
    return request;
}

}  // namespace lumbo
